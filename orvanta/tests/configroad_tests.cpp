// The main window's road into the configuration editor, and closing while a window is on top.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/enterpass.h"
#include "orvanta/logindlg.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/testsupport.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/structures.h"

namespace {

std::string g_installer, g_user;
int g_enterCalls = 0, g_exitCalls = 0;

// Returning 1 reports the request as sent, so the window goes on to its wait box. Nothing here
// answers the request; a test has to supply the panel's answer through AnswerWhileWaiting.
int RecordEnter(const char* installer, const char* user) {
    g_installer = installer;
    g_user = user;
    ++g_enterCalls;
    return 1;
}
void RecordExit() {
    ++g_exitCalls;
}

class ConfigRoad : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        HalvoranLinkApi api = NoopLinkApi();
        api.EnterConfigMode = &RecordEnter;
        api.ExitConfigMode = &RecordExit;
        SetLinkApi(api);
        g_installer.clear();
        g_user.clear();
        g_enterCalls = g_exitCalls = 0;
        dlg = std::make_unique<COrvantaDlg>(nullptr);
        bool answered = false;
        // Set up before CreateModeless so that it is ready when the log-in appears. Row 1 with
        // "admin" logs in the Administrator, for whom Configuration opens the editor and not the
        // wizard.
        WhenShown([] { return FindShown<CLogInDlg>(); },
                  [&](QWidget* w) {
                      answered = true;
                      auto* login = static_cast<CLogInDlg*>(w);
                      login->m_cbUserType->setCurrentIndex(1);
                      QTest::keyClicks(login->GetDlgItem(IDC_LOGIN_PASSWORD),
                                       QStringLiteral("admin"));
                      QTest::mouseClick(login->GetDlgItem(IDOK), Qt::LeftButton);
                  });
        dlg->CreateModeless();
        // Without the answered flag the wait could succeed before the log-in had ever appeared.
        ASSERT_TRUE(WaitFor([&] { return answered && !FindShown<CLogInDlg>(); }));
    }
    void TearDown() override {
        // The tests set this flag by hand with no real connection behind it, so it is taken back
        // before the window is destroyed.
        dlg->m_bConnected = false;
        dlg.reset();
        ProgramTest::TearDown();
    }
    // Answers the next code prompt, after those asked for before, with the code, or cancels
    // it when the code is null.
    void AnswerCode(const char* code) {
        // The shared queue keeps the answers in order: after AnswerCode("1234") and
        // AnswerCode("5678"), the first prompt gets 1234 and the second 5678.
        prompts.WhenShown(
            [] { return FindShown<CEnterPass>(); },
            [code](QWidget* w) {
                auto* prompt = static_cast<CEnterPass*>(w);
                if (!code)
                    return QTest::keyClick(w, Qt::Key_Escape);
                QTest::keyClicks(prompt->GetDlgItem(IDC_ENTERPASS_EDIT), QString::fromLatin1(code));
                QTest::keyClick(prompt->GetDlgItem(IDC_ENTERPASS_EDIT), Qt::Key_Return);
            });
    }
    // The panel's answer, once the request waits for it with its box.
    void AnswerWhileWaiting(UINT answer) {
        // Has to be called before OnConfig, which returns only after the request has ended.
        WhenShown([] { return FindShown<CWaitDlg>(); },
                  [this, answer](QWidget* box) {
                      SavePicture(box, QStringLiteral("configroad_waitbox"));
                      PostMessageTo(dlg.get(), answer);
                  });
    }
    std::unique_ptr<COrvantaDlg> dlg;
    ShownInTurn prompts;
};

}  // namespace

TEST_F(ConfigRoad, WithoutALinkTheEditorOpensAtOnceWhileTheWindowIsParked) {
    bool parked = false;
    WhenShown([] { return FindShown<CConfigModeDlg>(); },
              [&](QWidget* w) {
                  auto* editor = static_cast<CConfigModeDlg*>(w);
                  // Checked while the editor is open, because Esc then brings the main window
                  // back. If one of these conditions fails, parked stays false and the test fails
                  // at the WaitFor below.
                  parked = !dlg->isVisible() && ActiveConfigModeDlg == editor &&
                           editor->GetBackgroundColor() == 0x754E2C &&
                           editor->GetBandColor() == 0xD0A080;
                  QTest::keyClick(w, Qt::Key_Escape);
              });
    PostCommand(dlg.get(), IDC_CONFIG);
    ASSERT_TRUE(WaitFor([&] { return parked && dlg->isVisible(); }));
    EXPECT_EQ(ActiveConfigModeDlg, nullptr);
    EXPECT_EQ(g_enterCalls, 0);
    EXPECT_EQ(g_exitCalls, 0);  // no link: configuration mode is not left
}

TEST_F(ConfigRoad, WithALinkTheCodesAreAskedAndSentAsKeypadCodes) {
    dlg->m_bConnected = true;
    // This configuration word decides which codes are asked: with 0 both the installer and the
    // user code, with bit 21 set the installer code alone.
    paneldata::Store32(paneldata::CurrentCfg + 8044, 0);
    AnswerCode("1234");
    AnswerCode("5678");
    AnswerWhileWaiting(WM_CONFIG_MODE_REFUSED);
    dlg->OnConfig();
    ASSERT_TRUE(WaitFor([] { return g_enterCalls == 1; }));
    EXPECT_EQ(g_installer, "1234");
    EXPECT_EQ(g_user, "5678");
}

TEST_F(ConfigRoad, DirectProgramModeAsksOnlyTheInstallerCodeAndCancelEndsTheRoad) {
    dlg->m_bConnected = true;
    paneldata::Store32(paneldata::CurrentCfg + 8044, 1u << 21);
    AnswerCode("4321");
    AnswerWhileWaiting(WM_CONFIG_MODE_REFUSED);
    dlg->OnConfig();
    ASSERT_TRUE(WaitFor([] { return g_enterCalls == 1; }));
    // The user code was not asked, yet the link still gets a string for it, an empty one.
    EXPECT_EQ(g_user, "");
    // With the bit cleared there are two prompts again. The first is answered and the second
    // cancelled, so no request follows, no wait box needs an answer and the count stays at 1.
    paneldata::Store32(paneldata::CurrentCfg + 8044, 0);
    AnswerCode("4321");
    AnswerCode(nullptr);
    dlg->OnConfig();
    EXPECT_EQ(g_enterCalls, 1);
    dlg->m_bLimitedAccess = true;
    dlg->OnConfig();  // limited access: nothing, no prompt
    EXPECT_EQ(g_enterCalls, 1);
}

TEST_F(ConfigRoad, TheEditorLeavesConfigurationModeAndARefusalIsShown) {
    dlg->m_bConnected = true;
    paneldata::Store32(paneldata::CurrentCfg + 8044, 1u << 21);
    WhenShown([] { return FindShown<CConfigModeDlg>(); },
              [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    AnswerCode("4321");
    AnswerWhileWaiting(WM_CONFIG_MODE_ENTERED);
    dlg->OnConfig();
    ASSERT_TRUE(WaitFor([] { return g_exitCalls == 1; }));
    AnswerCode("4321");
    AnswerWhileWaiting(WM_CONFIG_MODE_REFUSED);
    dlg->OnConfig();
    // The recorder covers both rounds, so a single box also shows that the granted round raised
    // none.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("System cannot enter to the programming mode now!\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
}

TEST_F(ConfigRoad, ClosingTheMainWindowClosesTheMonitorFirst) {
    dlg->m_bConnected = true;
    bool monitorShown = false;
    WhenShown([] { return FindShown<CMonitorDlg>(); },
              [&](QWidget*) {
                  monitorShown = true;
                  PostCommand(dlg.get(), IDCANCEL);
              });
    PostCommand(dlg.get(), IDC_MONITOR);
    // monitorShown is needed because no monitor is on the screen before the command is handled
    // either.
    ASSERT_TRUE(
        WaitFor([&] { return monitorShown && !FindShown<CMonitorDlg>() && !dlg->isVisible(); }));
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
    EXPECT_EQ(g_pMonitorDlg, nullptr);
}
