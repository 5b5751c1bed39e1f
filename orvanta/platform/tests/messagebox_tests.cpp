// The message box: buttons and the answer, and the hook that answers in tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/testsupport.h"

class MessageBoxes : public ProgramTest {};

TEST_F(MessageBoxes, TheHookAnswersAndSeesTheRequest) {
    boxes.Answer(IDNO);
    MessageBoxRequest r;
    r.text = QStringLiteral("Do You wish to toggle chime state?");
    r.caption = QStringLiteral("Confirmation");
    r.style = MB_YESNO | MB_ICONQUESTION;
    EXPECT_EQ(RunMessageBox(r), IDNO);
    EXPECT_EQ(RunMessageBox(r), IDYES);  // no answer queued: the first button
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
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, 2},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, 2},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES, 3},
        {MB_OK | MB_ICONERROR, QMessageBox::Ok, IDOK, 1},
    };
    for (const Case& c : cases) {
        int seen = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = int(box->buttons().size());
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
