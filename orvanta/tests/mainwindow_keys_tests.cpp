// The main window from the keyboard: its drawn buttons reached with Tab and Shift+Tab in the
// order they stand, the one the keys are on hot with its text and the style's focus frame,
// pressed with Space and Enter; buttons that are off are passed; the mouse as before.

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "orvanta/aboutdlg.h"
#include "orvanta/logindlg.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/tests/mainwindowfixture.h"

namespace {

class MainWindowKeys : public MainWindowTest {
protected:
    // The buttons the keys reach with n presses of the key from the Connect button.
    // The window has the keyboard once the log-in has closed, by itself.
    std::vector<int> Walk(int n, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        main->GetDlgItem(IDC_CONNECT)->setFocus();
        std::vector<int> reached;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(PressKey(Qt::Key_Tab, modifiers)) << "no window has the keys";
            reached.push_back(MainButtonOfCommand(main->KeyboardFocusedButton()));
        }
        return reached;
    }
    void SwitchOn(bool connected) {
        main->m_bConnected = connected;
        main->OnSetCursor();
    }
    // Whether the margin above the button shows the focus frame: its pixels differ from the
    // picture's when no button shows the focus.
    int FrameChange(int button, const QImage& without) {
        main->repaint();
        const QImage now = main->grab().toImage();
        const QRect r = ButtonRect(button).ToQRect();
        int changed = 0;
        for (int x = r.left() - 2; x < r.right() + 2; ++x)
            changed += now.pixel(x, r.top() - 2) != without.pixel(x, r.top() - 2);
        return changed;
    }
};

TEST_F(MainWindowKeys, TabAndShiftTabGoRoundTheButtonsInTheOrderTheyStand) {
    OpenMainWindow(1, QStringLiteral("admin"));
    QTest::mouseMove(main.get(), QPoint(5, 540));
    SwitchOn(true);
    EXPECT_EQ(Walk(7),
              (std::vector<int>{kButtonMonitor, kButtonConfig, kButtonUpgrade, kButtonChangeUser,
                                kButtonOptions, kButtonAbout, kButtonConnect}));
    EXPECT_EQ(Walk(7, Qt::ShiftModifier),
              (std::vector<int>{kButtonAbout, kButtonOptions, kButtonChangeUser, kButtonUpgrade,
                                kButtonConfig, kButtonMonitor, kButtonConnect}));
    // Without a link Monitor and Upgrade are off: the keys pass them.
    SwitchOn(false);
    EXPECT_EQ(Walk(5), (std::vector<int>{kButtonConfig, kButtonChangeUser, kButtonOptions,
                                         kButtonAbout, kButtonConnect}));
    main->m_bConnected = false;
}

TEST_F(MainWindowKeys, TheButtonTheKeysAreOnIsHotWithItsTextAndTheFocusFrame) {
    OpenMainWindow();
    QTest::mouseMove(main.get(), QPoint(5, 540));
    const QImage without = main->grab().toImage();
    Walk(3);  // Configuration, Change user, Options
    ASSERT_EQ(main->KeyboardFocusedButton(), IDC_OPTIONS);
    EXPECT_EQ(main->m_nButtonState[kButtonOptions], kButtonHot);
    EXPECT_EQ(main->m_strHoverText, QStringLiteral("Options"));
    EXPECT_GT(FrameChange(kButtonOptions, without), ButtonRect(kButtonOptions).Width() / 2);
    EXPECT_EQ(FrameChange(kButtonAbout, without), 0);
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
    SavePicture(main.get(), QStringLiteral("mainwindow_keys_options"));
    // The pointer on another button makes that one hot; the frame stays with the keys.
    QTest::mouseMove(main.get(), ButtonRect(kButtonConfig).ToQRect().center());
    EXPECT_EQ(main->m_nButtonState[kButtonConfig], kButtonHot);
    EXPECT_EQ(main->m_nButtonState[kButtonOptions], kButtonNormal);
    EXPECT_EQ(main->m_strHoverText, QStringLiteral("Change Configuration"));
    EXPECT_GT(FrameChange(kButtonOptions, without), 0);
    SavePicture(main.get(), QStringLiteral("mainwindow_keys_options_pointer_on_config"));
}

TEST_F(MainWindowKeys, SpaceAndEnterPressTheButtonTheKeysAreOn) {
    OpenMainWindow();
    QTest::mouseMove(main.get(), QPoint(5, 540));
    // Enter on About: the About box, closed with Esc; the keys are back on About.
    Walk(4);
    ASSERT_EQ(main->KeyboardFocusedButton(), IDC_ABOUT);
    bool about = false;
    WhenShown([] { return FindShown<CAboutDlg>(); },
              [&](QWidget* w) {
                  about = true;
                  if (!TakesTheKeys(w))
                      return;
                  SavePicture(w, QStringLiteral("mainwindow_keys_about"));
                  EXPECT_TRUE(PressKey(Qt::Key_Escape));
              });
    ASSERT_TRUE(PressKey(Qt::Key_Return));
    ASSERT_TRUE(WaitFor([&] { return about && !FindShown<CAboutDlg>(); }));
    EXPECT_TRUE(WaitFor([&] { return main->KeyboardFocusedButton() == IDC_ABOUT; }));
    // Space on Change user: the log-in, answered by keys.
    ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
    ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
    ASSERT_EQ(main->KeyboardFocusedButton(), IDC_CHANGE_USER);
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) { LogInAsAdministratorByKeys(w); });
    ASSERT_TRUE(PressKey(Qt::Key_Space));
    ASSERT_TRUE(WaitFor([&] { return main->m_nUserType == 1 && !FindShown<CLogInDlg>(); }));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
