// Dialogs whose layout their template fixes keep their size: their size limits, and those their
// window gives the window manager, are their size, so that they can be neither resized nor
// maximised, and a resize asked of them leaves them as they are. A dialog that grows (the
// log-in's fold for a new password, the wait box's Cancel and picture) is fixed at each size it
// takes. The dialogs are opened as the user meets them where the main window opens them.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "orvanta/aboutdlg.h"
#include "orvanta/config/devices/cmdsmenudlg.h"
#include "orvanta/config/devices/enteriddlg.h"
#include "orvanta/config/devices/funcbuttonsdlg.h"
#include "orvanta/config/devices/outputcfgdlg.h"
#include "orvanta/config/devices/pendantbuttonsdlg.h"
#include "orvanta/config/devices/radiozonedlgs.h"
#include "orvanta/enterpass.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/fakelink.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/utilitydialogs.h"
#include "orvanta/wizard/wizardbasedlg.h"

namespace {

class FixedDialogs : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallFakeLink();
        Fake().serialPorts = {NoDevicePath("ttyUSB0")};
    }
    // Clicks the main window's button; the dialog of type T that it opens is checked and
    // then closed with Esc.
    template <class T>
    void ExpectFixedFromButton(int button, const QString& picture) {
        bool checked = false;
        WhenShown([] { return FindShown<T>(); },
                  [&](QWidget* w) {
                      EXPECT_TRUE(KeepsItsSize(w, picture));
                      checked = true;
                      QTest::keyClick(w, Qt::Key_Escape);
                  });
        ClickButton(button);
        ASSERT_TRUE(WaitFor([&] { return checked && !FindShown<T>(); })) << picture.toStdString();
    }
};

// Runs the dialog modally and checks it once it is up; then it is closed.
void ExpectFixedWhenRun(CDialogEx& dialog, const QString& picture) {
    bool checked = false;
    WhenShown([&]() -> QWidget* { return dialog.isVisible() ? &dialog : nullptr; },
              [&](QWidget* w) {
                  EXPECT_TRUE(KeepsItsSize(w, picture));
                  checked = true;
                  dialog.EndDialog(IDCANCEL);
              });
    dialog.DoModal();
    EXPECT_TRUE(checked) << picture.toStdString();
}

}  // namespace

TEST_F(FixedDialogs, TheMainWindowsDialogsKeepTheSizeOfTheirTemplates) {
    // The log-in at the start, also with its fold for a new password open, and closed again.
    OpenMainWindow(0, QString(), [](CLogInDlg* login) {
        EXPECT_TRUE(KeepsItsSize(login, QStringLiteral("fixed_login")));
        const int plain = login->height();
        QTest::mouseClick(login->GetDlgItem(IDC_LOGIN_CHANGE), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_GT(login->height(), plain);
        EXPECT_TRUE(KeepsItsSize(login, QStringLiteral("fixed_login_new_password")));
        QTest::mouseClick(login->GetDlgItem(IDC_LOGIN_CHANGE), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(login->height(), plain);
        EXPECT_TRUE(KeepsItsSize(login, QStringLiteral("fixed_login_folded")));
    });
    ExpectFixedFromButton<CPropertiesDlg>(kButtonOptions, QStringLiteral("fixed_options"));
    ExpectFixedFromButton<CAboutDlg>(kButtonAbout, QStringLiteral("fixed_about"));
    // The wizard's page, without a link.
    ExpectFixedFromButton<CWizardBaseDlg>(kButtonConfig, QStringLiteral("fixed_wizard_page"));
    // The connection dialog, then, connected, the code prompt of Configuration.
    ConnectDialogAnswer answer;
    answer.before = [](CConnectDlg* dlg) {
        EXPECT_TRUE(KeepsItsSize(dlg, QStringLiteral("fixed_connect")));
    };
    ConnectThroughDialog(answer);
    ASSERT_TRUE(main->m_bConnected);
    ExpectFixedFromButton<CEnterPass>(kButtonConfig, QStringLiteral("fixed_code_prompt"));
}

TEST_F(FixedDialogs, TheWaitAndProgressBoxesKeepEachSizeTheyTake) {
    OpenMainWindow();
    CWaitDlg wait(main.get());
    wait.m_bCancel = true;
    wait.ShowModeless();
    EXPECT_TRUE(KeepsItsSize(&wait, QStringLiteral("fixed_wait_cancel")));
    const QSize withCancel = wait.size();
    wait.ShowPicture(QString());
    EXPECT_GT(wait.height(), withCancel.height());
    EXPECT_TRUE(KeepsItsSize(&wait, QStringLiteral("fixed_wait_picture")));
    wait.DestroyWindow();
    CProgressDlg progress(main.get());
    progress.ShowModeless();
    EXPECT_TRUE(KeepsItsSize(&progress, QStringLiteral("fixed_progress")));
    progress.DestroyWindow();
}

TEST_F(FixedDialogs, TheDeviceDialogsKeepTheSizeOfTheirTemplates) {
    OpenMainWindow();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialogEx>(QWidget*)> make;
    };
    const Case cases[] = {
        {"enter_id", [](QWidget* p) { return std::make_unique<CEnterIdDlg>(p); }},
        {"radio_zone", [](QWidget* p) { return std::make_unique<CPIRCfgDlg>(p); }},
        {"radio_output", [](QWidget* p) { return std::make_unique<COutputCfgDlg>(p); }},
        {"pendant_buttons", [](QWidget* p) { return std::make_unique<CPendantButtonsDlg>(p); }},
        {"function_buttons", [](QWidget* p) { return std::make_unique<CFuncButtonsDlg>(p); }},
        {"commands_menu", [](QWidget* p) { return std::make_unique<CCmdsMenuDlg>(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CDialogEx> dialog = c.make(main.get());
        ExpectFixedWhenRun(*dialog, QStringLiteral("fixed_%1").arg(QLatin1String(c.name)));
    }
}
