/*
 * Stands in for the dialog that owns a control and drives the control with synthetic input.
 * Notifications and tip requests reach RecordingOwner, which logs them and replies from fields and
 * callbacks the test sets beforehand. The input helpers send mouse and key events straight to a
 * widget, or for key steps to whichever widget has the focus. They run the event loop between the
 * parts of a gesture, so what a press sets off is done before its release arrives.
 */
#include "orvanta/controls/tests/controltest.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/controls/extlistctrl.h"

// The code is printed as a signed int because the controls' own codes are negative.
std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{code " << int(n.code) << ", id " << n.idFrom << ", row " << n.row << ", col "
              << n.col << "}";
}

RecordingOwner::RecordingOwner() {
    resize(640, 420);
}

// The order is fixed: record, then onNotice, then answer, so both callbacks already find the
// notice in the list.
LRESULT RecordingOwner::OnNotify(const NMHDR* hdr) {
    Notice n;
    n.code = hdr->code;
    n.idFrom = hdr->idFrom;
    // The controls' cell records carry a row and a column; the side bar's only its id.
    if (int(hdr->code) < 0) {
        // Only negative codes come with the longer record; reading it for others would run past
        // their header, so their row and col stay -1.
        const auto* cell = reinterpret_cast<const NMSMARTCELL*>(hdr);
        n.row = cell->row;
        n.col = cell->col;
    }
    notices.push_back(n);
    if (onNotice)
        onNotice(n);
    return answer ? answer(hdr) : 0;
}

LRESULT RecordingOwner::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SMARTTABLE_GETTIP) {
        ++tipRequests;
        // Runs before the text is copied, so a test can still change tipText or tipResult for this
        // very request.
        if (onTip)
            onTip();
        const size_t size = wParam;
        auto* buffer = reinterpret_cast<char*>(lParam);
        // Room is kept for the closing zero: a buffer of 5 takes 4 characters and the zero at
        // index 4. The size must be at least 1, since size - 1 is unsigned.
        const size_t n = std::min(size_t(tipText.size()), size - 1);
        std::copy_n(tipText.constData(), n, buffer);
        buffer[n] = '\0';
        return tipResult;
    }
    if (msg == WM_MEASUREITEM && rowHeight > 0) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(rowHeight);
        return TRUE;
    }
    return CDialogEx::WindowMessage(msg, wParam, lParam);
}

// The base class is not called, so Enter or Esc without a callback does nothing.
void RecordingOwner::OnCommand(int id) {
    if (id == IDOK && onEnter)
        onEnter();
    else if (id == IDCANCEL && onEscape)
        onEscape();
}

// Without the environment variable no picture is written, and the tests run the same.
void SavePictureImage(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void RunEvents() {
    // Several rounds give events posted while handling earlier ones their turn too.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void ClickAt(QWidget* w, const QPoint& p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    QTest::mousePress(w, button, mods, p);
    RunEvents();
    QTest::mouseRelease(w, button, mods, p);
    RunEvents();
}

void DoubleClickAt(QWidget* w, const QPoint& p) {
    // As the window system delivers one: a click, then a second press at once followed by
    // the double-click event, then the release.
    ClickAt(w, p);
    // Sets QTest's clock back by one double-click interval, so the second press counts as
    // following the first click at once.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    RunEvents();
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
    RunEvents();
}

void MoveTo(QWidget* w, const QPoint& p, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, buttons, {});
    QApplication::sendEvent(w, &move);
    RunEvents();
}

void KeyTo(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) {
    QTest::keyPress(w, key, mods);
    RunEvents();
    QTest::keyRelease(w, key, mods);
    RunEvents();
}

void TypeTo(QWidget* w, const QString& text) {
    // QTest::keyClicks sends every character as Latin-1; other letters go with their own text.
    for (const QChar ch : text) {
        // A letter such as U+0437 goes the other way: its capital U+0417 serves as the key code,
        // while the text stays U+0437.
        if (ch.unicode() < 0x100)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
    }
    RunEvents();
}

namespace {

void SendKeyEvent(QEvent::Type type, const KeyStep& k, bool repeat) {
    // Looked up for each event, so if a press opens an editor that takes the focus, the release
    // goes to the editor. With no focus widget the event is dropped.
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent e(type, k.key, k.mods, k.scan, 0, 0, QString::fromUtf8(k.text), repeat);
    QApplication::sendEvent(target, &e);
    RunEvents();
}

}  // namespace

void SendKeySteps(const std::vector<KeyStep>& steps) {
    for (const KeyStep& k : steps) {
        switch (k.act) {
            case KeyAct::Press:
                SendKeyEvent(QEvent::KeyPress, k, false);
                break;
            case KeyAct::Repeat:
                SendKeyEvent(QEvent::KeyRelease, k, true);
                SendKeyEvent(QEvent::KeyPress, k, true);
                break;
            case KeyAct::Release:
                SendKeyEvent(QEvent::KeyRelease, k, false);
                break;
        }
    }
}

std::vector<KeyStep> Stroke(Qt::Key key, const char* text, Qt::KeyboardModifiers mods) {
    return {{KeyAct::Press, key, text, mods}, {KeyAct::Release, key, text, mods}};
}
