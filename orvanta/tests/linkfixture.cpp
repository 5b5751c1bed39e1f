/*
 * Drives the program against a simulated panel, either through the main window's dialogs or
 * directly through the link library. Setup binds the library first, then starts a simulator and
 * publishes its device path in an environment variable, which has to happen before a connect.
 * Answers to dialogs are queued before the click that opens them and run once a matching window
 * shows. The library binding, the port variable and the active editor pointer are shared by the
 * whole process, so teardown undoes the pump, the port and the pointer for the next test.
 */
#include "orvanta/tests/linkfixture.h"

#include <stdlib.h>

#include <QComboBox>
#include <QTest>
#include <chrono>
#include <cstdio>

#include "orvanta/config/configitemtable.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/programmodel.h"

using namespace std::chrono_literals;

::testing::AssertionResult UseRealLink() {
    QString error;
    if (!BindHalvoranLink(&error, QStringLiteral(HALVORANLINK_PATH)))
        return ::testing::AssertionFailure() << error.toStdString();
    RegisterMessagePump();
    return ::testing::AssertionSuccess();
}

QString LinkLibraryPath() {
    return QStringLiteral(HALVORANLINK_PATH);
}

void OfferSerialPort(const panelsim::PanelSimulator& panel) {
    // The last argument makes setenv overwrite, so a path left by an earlier simulator is
    // replaced.
    setenv("HALVORANLINK_SERIAL_PORTS", panel.devicePath().c_str(), 1);
    // Each simulator is a device of its own (a new pseudo-terminal): the test means port 1,
    // not the device an earlier connect chose, which the dialog would report as missing.
    for (const char* entry : {"RS232 device", "PSTN modem device"})
        RemoveProfileEntry(QLatin1String(kProfileSection), QLatin1String(entry));
}

namespace {

// The fixture's answer to the connection dialog, for the program's own process.
struct DialogHands : MainWindowLinkTest {
    using MainWindowTest::AnswerConnectDialog;
};

}  // namespace

void ClickMainWindowButton(int button) {
    const QPoint centre = ButtonRect(button).ToQRect().center();
    // The pointer first goes elsewhere, so the next move enters the button even if the mouse
    // already rested on it.
    QTest::mouseMove(g_pMainDlg, QPoint(200, 520));
    QTest::mouseMove(g_pMainDlg, centre);
    QTest::mouseClick(g_pMainDlg, Qt::LeftButton, {}, centre);
}

void LogInAndConnectInTheProgram(const std::function<void()>& connected) {
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [](QWidget* w) {
                  auto* login = static_cast<CLogInDlg*>(w);
                  login->m_cbUserType->setCurrentIndex(1);
                  QTest::keyClicks(login->GetDlgItem(IDC_LOGIN_PASSWORD), QStringLiteral("admin"));
                  QTest::mouseClick(login->GetDlgItem(IDOK), Qt::LeftButton);
              });
    WhenShown(
        [] {
            // Gives nullptr while the login dialog still shows, which holds the connect step back
            // until the login is over.
            return g_pMainDlg && g_pMainDlg->isVisible() && !FindShown<CLogInDlg>() ? g_pMainDlg
                                                                                    : nullptr;
        },
        [connected](QWidget*) {
            DialogHands::AnswerConnectDialog({});
            ClickMainWindowButton(kButtonConnect);
            // Being connected is not enough: the link must also be idle before the caller's work
            // starts, all within 30 seconds.
            if (WaitFor([] { return g_pMainDlg->m_bConnected && !g_pMainDlg->IsLinkBusy(); },
                        30000)) {
                connected();
            } else {
                std::puts("not connected");
                // Output to a pipe is buffered, so without the flush a waiting parent process
                // might not see the line until exit.
                std::fflush(stdout);
            }
        });
}

QString HungUpWarning(const std::string& device) {
    return QStringLiteral("Remote access disconnected (%1: hung up)")
        .arg(QString::fromStdString(device));
}

void LeaveRealLink() {
    Link().SetMessagePumpFunction(nullptr);
    unsetenv("HALVORANLINK_SERIAL_PORTS");
}

void AnswerCodePrompts(const QStringList& codes,
                       const std::function<void(CEnterPass*, int)>& filled) {
    ShownInTurn prompts;
    // Each answer keeps its own copies of the code, n and filled, because the loop's variables are
    // gone when a prompt appears. With two codes, filled gets 0 and then 1.
    for (int n = 0; n < codes.size(); ++n)
        prompts.WhenShown([] { return FindShown<CEnterPass>(); },
                          [code = codes[n], n, filled](QWidget* w) {
                              auto* prompt = static_cast<CEnterPass*>(w);
                              QWidget* edit = prompt->GetDlgItem(IDC_ENTERPASS_EDIT);
                              QTest::keyClicks(edit, code);
                              if (filled)
                                  filled(prompt, n);
                              QTest::keyClick(edit, Qt::Key_Return);
                          });
}

void MainWindowLinkTest::SetUp() {
    MainWindowTest::SetUp();
    // A fatal failure here skips the test body, but TearDown still runs, so it must cope with
    // members that are null.
    ASSERT_TRUE(UseRealLink());
}

// The window goes while the panel still exists, and commands goes before the panel it was built
// on.
void MainWindowLinkTest::TearDown() {
    main.reset();
    commands.reset();
    panel.reset();
    LeaveRealLink();
    MainWindowTest::TearDown();
}

void MainWindowLinkTest::StartPanel(const panelsim::SimulatorOptions& options,
                                    const char* installer, const char* user) {
    panel = std::make_unique<panelsim::PanelSimulator>(options);
    commands = std::make_unique<panelsim::PanelCommands>(*panel);
    // The codes are set only as a pair; giving just one of them leaves the panel's codes
    // untouched.
    if (installer && user)
        commands->SetCodes(installer, user);
    OfferSerialPort(*panel);
}

void MainWindowLinkTest::ConnectAsAdministrator() {
    OpenMainWindow(1, QStringLiteral("admin"));
    ConnectThroughDialog();
    // A failed assertion leaves only this method; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(main->m_bConnected);
}

void MainWindowLinkTest::InConfigMode(const std::function<void(CConfigModeDlg*)>& work,
                                      int milliseconds) {
    bool ran = false;
    WhenShown([] { return FindShown<CConfigModeDlg>(); },
              [&](QWidget* w) {
                  work(static_cast<CConfigModeDlg*>(w));
                  ran = true;
              });
    ClickButton(kButtonConfig);
    // ActiveConfigModeDlg is also null before the editor opens, so ran is needed to tell "closed
    // again" from "not yet open".
    ASSERT_TRUE(WaitFor([&] { return ran && ActiveConfigModeDlg == nullptr; }, milliseconds))
        << "boxes: " << BoxTexts() << " ran " << ran;
}

bool MainWindowLinkTest::WaitForConfigModeExit() const {
    return panel->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 17 && f.offset == 172; }, 5s);
}

std::string MainWindowLinkTest::BoxTexts() const {
    std::string texts;
    // Two boxes A and B give "A | B | ".
    for (const MessageBoxRequest& b : boxes.Boxes()) texts += b.text.toStdString() + " | ";
    return texts;
}

void EditorLinkTest::SetUp() {
    ProgramTest::SetUp();
    ASSERT_TRUE(UseRealLink());
    ASSERT_NE(Link().ConnectToCP, nullptr);
    ResetProgramModel(0);
    main = std::make_unique<COrvantaDlg>(nullptr);
    editor = std::make_unique<CConfigModeDlg>(main.get());
    // No button opens the editor here, so the pointer to the active one is set by hand.
    ActiveConfigModeDlg = editor.get();
    panel = std::make_unique<panelsim::PanelSimulator>(options);
    commands = std::make_unique<panelsim::PanelCommands>(*panel);
    OfferSerialPort(*panel);
}

void EditorLinkTest::TearDown() {
    // main is null when SetUp stopped at an early assertion.
    if (main)
        main->m_bConnected = false;
    Link().DisconnectCP();
    LeaveRealLink();
    commands.reset();
    panel.reset();
    // Both globals are cleared before the editor is destroyed, so neither is left pointing into
    // freed objects.
    ActiveConfigModeDlg = nullptr;
    CurrentConfigItem = nullptr;
    editor.reset();
    main.reset();
    ResetProgramModel(0);
    ProgramTest::TearDown();
}

int EditorLinkTest::Connect() {
    const int result = Link().ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
    // 0 means no connection, and any other result counts as connected; 2 also marks the access as
    // limited, so 1 gives connected with full access.
    main->m_bConnected = result != 0;
    main->m_bLimitedAccess = result == 2;
    return result;
}
