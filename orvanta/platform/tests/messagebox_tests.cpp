// The message box: buttons and the answer, and the hook that answers in tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/testsupport.h"

// Checks RunMessageBox along its two paths: answered by a hook without a window, or shown as a
// real QMessageBox. The fixture's test queues answers in boxes and reads back the requests it
// recorded. The RealMessageBox tests set an empty hook first, so that a window does open. As
// RunMessageBox blocks until the box closes, they queue a zero timer beforehand, and it fires
// inside the box's own event loop to press a button or close it.
class MessageBoxes : public ProgramTest {};

TEST_F(MessageBoxes, TheHookAnswersAndSeesTheRequest) {
    boxes.Answer(IDNO);
    MessageBoxRequest r;
    r.text = QStringLiteral("Do You wish to toggle chime state?");
    r.caption = QStringLiteral("Confirmation");
    r.style = MB_YESNO | MB_ICONQUESTION;
    EXPECT_EQ(RunMessageBox(r), IDNO);
    EXPECT_EQ(RunMessageBox(r), IDYES);  // no answer queued: the first button
    // The request answered by default is recorded as well as the one with a queued answer.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Confirmation"));
}

TEST(RealMessageBox, ShowsTheButtonsOfTheStyleAndReturnsThePressedOne) {
    SetMessageBoxHook({});
    struct Case {
        UINT style;
        QMessageBox::StandardButton press;
        int expect;
        int buttons;
    };
    // The icon flags share the style word with the button set but add no button: MB_YESNO with an
    // icon still has two.
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, 2},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, 2},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES, 3},
        {MB_OK | MB_ICONERROR, QMessageBox::Ok, IDOK, 1},
    };
    for (const Case& c : cases) {
        int seen = 0;
        // The lambda holds references to locals of this loop pass, which stay alive because
        // RunMessageBox returns only after the click.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = int(box->buttons().size());
            // Taken before the click, which closes the box. The four expected answers differ, so
            // each case has a picture name of its own.
            SavePicture(box, QStringLiteral("messagebox_%1").arg(c.expect));
            box->button(c.press)->click();
        });
        MessageBoxRequest r;
        r.text = QStringLiteral("Requires the correct password for using the program!");
        r.caption = QStringLiteral("Error!");
        r.style = c.style;
        r.textColor = QColor(0, 0, 64);
        r.backgroundColor = QColor(128, 160, 208);
        EXPECT_EQ(RunMessageBox(r), c.expect);
        EXPECT_EQ(seen, c.buttons);
    }
}

// A box closed without a button, by the close request a window manager sends or by Esc: a
// question with Yes and No ends unanswered (IDCANCEL), never as No; the other boxes end as
// Qt's box ends them, with their Cancel or their only button.
TEST(RealMessageBox, AClosedQuestionIsNoAnswerAndOtherBoxesCloseAsTheyDid) {
    SetMessageBoxHook({});
    enum class Close { kRequest, kEscape };
    struct Case {
        UINT style;
        Close close;
        int expect;
    };
    // QMessageBox by itself treats a lone No button as the one Esc stands for, so the first two
    // rows would give IDNO if the box were left to its defaults. With MB_OK the only button is the
    // answer, so closing gives IDOK.
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, Close::kRequest, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, Close::kEscape, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, Close::kRequest, IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, Close::kEscape, IDCANCEL},
        {MB_OK | MB_ICONERROR, Close::kRequest, IDOK},
        {MB_OK | MB_ICONERROR, Close::kEscape, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << ", Esc " << (c.close == Close::kEscape));
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            SavePictureWithCaption(box, QStringLiteral("messagebox_closed_%1").arg(c.style));
            // Proves that a box was really open. Without it, a RunMessageBox that returned
            // IDCANCEL and showed nothing would pass most of these rows.
            closed = true;
            if (c.close == Close::kRequest)
                SendCloseRequest(box);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        MessageBoxRequest r;
        r.text = QStringLiteral("Do you wish to update control panel's configuration?\r\n");
        r.caption = QStringLiteral("Send config");
        r.style = c.style;
        EXPECT_EQ(RunMessageBox(r), c.expect);
        EXPECT_TRUE(closed);
    }
}
