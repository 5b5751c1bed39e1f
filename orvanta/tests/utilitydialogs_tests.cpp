// The wait box and the progress box.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "orvanta/tests/testsupport.h"
#include "orvanta/utilitydialogs.h"

class WaitBoxes : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The flag is global and stays raised after a test that presses Cancel, so it is lowered
        // before each one.
        WaitBoxCancelled = false;
    }
};

TEST_F(WaitBoxes, WithoutCancelKeysDoNothing) {
    // DestroyWindow closes the box but does not free it: the test still asks for its visibility
    // afterwards and then deletes it.
    auto* box = new CWaitDlg(nullptr);
    box->m_strText = QStringLiteral("Connect in progress. Please wait...");
    box->ShowModeless();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->GetDlgItemText(IDC_WAIT_TEXT), box->m_strText);
    EXPECT_FALSE(box->GetDlgItem(IDCANCEL)->isVisible());
    // Escape and Return would normally end a dialog; without a Cancel button neither may close
    // this box or raise the flag.
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(WaitBoxCancelled);
    SavePicture(box, QStringLiteral("waitbox_plain"));
    box->DestroyWindow();
    EXPECT_FALSE(box->isVisible());
    delete box;
}

TEST_F(WaitBoxes, CancelIsOfferedAfterTheTimerAndOnlyRaisesTheFlag) {
    CWaitDlg box(nullptr);
    // m_bCancel has to be set before the box is shown, because showing it adds the 50 pixels for
    // the button.
    box.m_bCancel = true;
    const int plainHeight = box.height();
    box.ShowModeless();
    EXPECT_EQ(box.height(), plainHeight + 50);
    auto* cancel = box.DlgItem<QPushButton>(IDCANCEL);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(cancel->isEnabled());
    // The button is 80 wide and 36 high, centred, with 20 pixels left below it.
    EXPECT_EQ(box.GetControlRect(IDCANCEL), CRect(box.width() / 2 - 40, box.height() - 56,
                                                  box.width() / 2 + 40, box.height() - 20));
    EXPECT_TRUE(box.IsTimerActive(1));
    // The timer's handler is called directly, so the test need not wait for the timer to run out.
    box.OnTimer(1);
    EXPECT_TRUE(cancel->isEnabled());
    SavePicture(&box, QStringLiteral("waitbox_cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(WaitBoxCancelled);
    EXPECT_TRUE(box.isVisible());
}

TEST_F(WaitBoxes, PictureAreaIsAddedOnceAndShowsThePicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zone1.jpg"));
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    // PNG data under a .jpg name: PNG keeps the colour exactly for the comparison below, and the
    // box has to load the file by its content.
    ASSERT_TRUE(picture.save(path, "PNG"));
    CWaitDlg box(nullptr);
    box.m_strText = QStringLiteral("Waiting for picture 1...");
    box.ShowModeless();
    box.grab();
    const QSize before = box.size();
    // A file that cannot be loaded still makes room for the picture; the second call must fill
    // that room and not add another 250 pixels.
    box.ShowPicture(dir.filePath(QStringLiteral("missing.jpg")));
    EXPECT_EQ(box.height(), before.height() + 250);
    EXPECT_EQ(box.width(), std::max(before.width(), 340));
    EXPECT_FALSE(box.HasPicture());
    box.ShowPicture(path);
    EXPECT_EQ(box.height(), before.height() + 250);
    EXPECT_TRUE(box.HasPicture());
    const QImage shot = box.grab().toImage();
    SavePicture(&box, QStringLiteral("waitbox_picture"));
    // The picture is 320 wide and centred: in a box 340 wide it starts at x = 10, so x = 170 is
    // inside it and x = 7 is background.
    const int left = (std::max(before.width(), 340) - 320) / 2;
    const int top = box.GetControlRect(IDC_WAIT_TEXT).bottom + 10;
    EXPECT_EQ(shot.pixelColor(left + 160, top + 120), QColor(200, 40, 40));
    EXPECT_EQ(shot.pixelColor(left - 3, top + 120), QColor(32, 64, 96));
}

TEST_F(WaitBoxes, ProgressShowsThePercentAndTheBar) {
    CProgressDlg box(nullptr);
    ASSERT_TRUE(box.ShowModeless());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Process in progress..."));
    EXPECT_EQ(box.GetBandCount(), 1);
    box.m_strText = QStringLiteral("Upload firmware to the control panel.\nPlease wait...");
    // With a range of 200 the position differs from the percentage, 74 for 37%, so a mix-up of the
    // two would show.
    box.SetRange(0, 200);
    for (int percent : {37, 100}) {
        box.SetPos(percent * 2, percent);
        EXPECT_EQ(box.GetDlgItemText(IDC_PROGRESS_PERCENT), QStringLiteral("%1%").arg(percent));
        EXPECT_EQ(box.m_ctlProgress->value(), percent * 2);
    }
    EXPECT_EQ(box.GetDlgItemText(IDC_WAIT_TEXT), box.m_strText);
    QTest::keyClick(&box, Qt::Key_Escape);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(box.isVisible());
    SavePicture(&box, QStringLiteral("progressbox"));
}
