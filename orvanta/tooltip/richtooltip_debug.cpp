// Debug mode: in place of the tools, a tip that describes the window under the cursor, its
// parent and the cursor position.
#include <QVariant>

#include "orvanta/platform/codepage.h"
#include "orvanta/tooltip/richtooltip.h"

namespace {

constexpr int kMaxName = 127;  // characters of a class name or a title
constexpr int kMaxValue = 25;  // a longer value is cut to its first 21 characters and " ..."
constexpr int kCutValue = 21;

QByteArray Text(const QString& text, int charset) {
    return EncodeCodePage(text.left(kMaxName), CodePageForCharset(charset));
}

QByteArray Hex(quintptr value) {
    return "0x" + QByteArray::number(qulonglong(value), 16).toUpper().rightJustified(8, '0');
}

QByteArray Num(int value) {
    return QByteArray::number(value);
}

// The text a window shows: a control's text, else its title.
QString WindowText(const QWidget* w) {
    const QVariant text = w->property("text");
    return text.isValid() ? text.toString() : w->windowTitle();
}

}  // namespace

// One row of the debug tables; the value can never become markup.
QByteArray DebugTextRow(const QByteArray& label, QByteArray value) {
    value.replace('<', '?');
    if (value.size() > kMaxValue)
        value = value.left(kCutValue) + " ...";
    return "<tr><td width=70 bgcolor=buttonface>" + label + "</td><td width=130 bgcolor=window>" +
           value + "</td></tr>";
}

QByteArray CRichToolTip::BuildDebugText(QPoint p) {
    tagRICHTOOLTIP_INFO ignored;
    QWidget* w = FindToolAt(p, ignored, FALSE);
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    const bool hasTool = FindToolAt(p, ignored, TRUE) != nullptr;
    const int cs = m_drawer.GetCharset();
    QByteArray m = "<table><tr><td><font color=darkblue>Window</font><table border=1>";
    if (w) {
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        m +=
            DebugTextRow("Class name", Text(QString::fromLatin1(w->metaObject()->className()), cs));
        m += DebugTextRow("Title", Text(WindowText(w), cs));
        m += DebugTextRow("Handle", Hex(quintptr(w)));
        m += DebugTextRow("Control ID", Num(0));
        m += DebugTextRow("Styles", Hex(quintptr(uint(w->windowFlags()))));
        m += DebugTextRow("RECT", "(" + Num(r.left()) + ", " + Num(r.top()) + ")-(" +
                                      Num(r.left() + r.width()) + ", " + Num(r.top() + r.height()) +
                                      ")");
        m += DebugTextRow("Width", Num(r.width()));
        m += DebugTextRow("Height", Num(r.height()));
    }
    m += DebugTextRow("Has Tooltip", hasTool ? "Yes" : "No");
    m += "</table></td><td><font color=darkblue>Window Owner</font><table border=1>";
    m += DebugTextRow("Class name",
                      parent ? Text(QString::fromLatin1(parent->metaObject()->className()), cs)
                             : QByteArray("N/A"));
    m += DebugTextRow("Title", parent ? Text(WindowText(parent), cs) : QByteArray("N/A"));
    m += DebugTextRow("Handle", Hex(quintptr(parent)));
    m += "</table><br><font color=darkblue>Mouse Cursor</font><table border=1>";
    m += DebugTextRow("X", Num(p.x()));
    m += DebugTextRow("Y", Num(p.y()));
    return m + "</table></td></tr></table>";
}
