#include "orvanta/monitor/logtextfit.h"

#include <QFontMetrics>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/platform/codepage.h"

namespace {

// The text begins 2 pixels inside the column's edge.
constexpr int kTextMargin = 2;
// Three dots keep a right-to-left line's order: a byte of the code page's own ellipsis would
// count as a right-to-left letter and turn a line of Latin names round.
const QByteArray kRightToLeftEllipsis = "...";

int Room(int columnWidth) { return std::max(0, columnWidth - kTextMargin); }

}  // namespace

bool LogTextCut(const QString& text, const QFontMetrics& fm, int columnWidth) {
    return fm.horizontalAdvance(text) > Room(columnWidth);
}

QString FitLogText(const QString& text, const QFontMetrics& fm, int columnWidth) {
    if (!LogTextCut(text, fm, columnWidth))
        return text;
    return fm.elidedText(text, Qt::ElideRight, Room(columnWidth));
}

bool RightToLeftLogTextCut(const QByteArray& text, const QFontMetrics& fm, int columnWidth) {
    return RightToLeftTextWidth(text, fm) > Room(columnWidth);
}

QByteArray FitRightToLeftLogText(const QByteArray& text, const QFontMetrics& fm,
                                 int columnWidth) {
    if (!RightToLeftLogTextCut(text, fm, columnWidth))
        return text;
    // The longest start of the text (blanks at its end go with the cut) that fits with the
    // ellipsis; the drawing takes at most its first bytes.
    const auto cut = [&](qsizetype length) {
        QByteArray kept = text.left(length);
        while (kept.endsWith(' '))
            kept.chop(1);
        return kept + kRightToLeftEllipsis;
    };
    qsizetype fits = 0;
    qsizetype tooLong = std::min<qsizetype>(text.size(), kRightToLeftMaxLength) -
                        kRightToLeftEllipsis.size() + 1;
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (RightToLeftTextWidth(cut(middle), fm) <= Room(columnWidth))
            fits = middle;
        else
            tooLong = middle;
    }
    return cut(fits);
}

QString LogTextTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString RightToLeftLogTextTip(const QByteArray& text, int codePage) {
    // Held left to right (an override mark to its end), so that the tip reorders nothing.
    const QString visual = DecodeCodePage(RightToLeftVisualOrder(text), codePage);
    return QStringLiteral("<p dir='ltr' style='white-space:pre'>") + QChar(0x202D) +
           visual.toHtmlEscaped() + QChar(0x202C) + QStringLiteral("</p>");
}
