/*
 * Drives the main window the way a user would, with simulated mouse and keys, from the log-in
 * through the connect dialog to the monitor. The methods that open a dialog first leave a handler
 * with WhenShown, then do what brings the dialog up, then wait until the handler has run and the
 * dialog is gone. The window they share must have been opened before a button is clicked or
 * reached by Tab.
 */
#include "orvanta/tests/mainwindowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "orvanta/connectroad.h"
#include "orvanta/logindlg.h"
#include "orvanta/orvanta.h"

void MainWindowTest::TearDown() {
    main.reset();
    ProgramTest::TearDown();
}

// The handler is set before CreateModeless because that call brings up the log-in box.
void MainWindowTest::OpenMainWindow(int row, const QString& password,
                                    const std::function<void(CLogInDlg*)>& shown) {
    main = std::make_unique<COrvantaDlg>(nullptr);
    bool answered = false;
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget* w) {
                  answered = true;
                  auto* login = static_cast<CLogInDlg*>(w);
                  // Runs before the row and password are entered, so the caller sees the box as it
                  // first appears.
                  if (shown)
                      shown(login);
                  login->m_cbUserType->setCurrentIndex(row);
                  QTest::keyClicks(login->GetDlgItem(IDC_LOGIN_PASSWORD), password);
                  QTest::mouseClick(login->GetDlgItem(IDOK), Qt::LeftButton);
              });
    main->CreateModeless();
    // Both conditions count: no box is found before it shows either, and answered turns true while
    // the box is still open.
    ASSERT_TRUE(WaitFor([&] { return answered && !FindShown<CLogInDlg>(); }));
    ASSERT_EQ(main->m_nUserType, row);
}

// Sends nothing when the box does not take the keys; it then stays open for the caller's wait to
// notice.
void MainWindowTest::LogInByKeys(QWidget* login, int row, const QString& password,
                                 const QString& picture) {
    if (!TakesTheKeys(login))
        return;
    // Shift+Tab steps back from the password to the user type list. Home and then row presses of
    // Down select the row, one Down for row 1, and Tab returns to the password.
    EXPECT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
    EXPECT_TRUE(PressKey(Qt::Key_Home));
    for (int i = 0; i < row; ++i) EXPECT_TRUE(PressKey(Qt::Key_Down));
    EXPECT_TRUE(PressKey(Qt::Key_Tab));
    EXPECT_TRUE(TypeText(password));
    if (!picture.isEmpty())
        SavePictureWithCaption(login, picture);
    EXPECT_TRUE(PressKey(Qt::Key_Return));
}

void MainWindowTest::LogInAsAdministratorByKeys(QWidget* login, const QString& picture) {
    LogInByKeys(login, 1, QStringLiteral("admin"), picture);
}

void MainWindowTest::OpenMainWindowByKeys(int row, const QString& password,
                                          const QString& picture) {
    main = std::make_unique<COrvantaDlg>(nullptr);
    bool answered = false;
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget* w) {
                  answered = true;
                  LogInByKeys(w, row, password, picture);
              });
    main->CreateModeless();
    ASSERT_TRUE(WaitFor([&] { return answered && !FindShown<CLogInDlg>(); }));
    ASSERT_EQ(main->m_nUserType, row);
}

// Gives up after 20 Tabs. No key is sent if the button already has the focus.
bool MainWindowTest::TabToButton(int command) {
    if (!TakesTheKeys(main.get()))
        return false;
    for (int i = 0; i < 20 && main->KeyboardFocusedButton() != command; ++i)
        if (!PressKey(Qt::Key_Tab))
            return false;
    return main->KeyboardFocusedButton() == command;
}

void MainWindowTest::ClickButton(int button) {
    const QPoint centre = ButtonRect(button).ToQRect().center();
    // Starting from a spot off the buttons makes the next move a real one, which updates the
    // button's state before the click.
    QTest::mouseMove(main.get(), QPoint(200, 520));
    QTest::mouseMove(main.get(), centre);
    QTest::mouseClick(main.get(), Qt::LeftButton, {}, centre);
}

// Only prepares the answer and returns before the dialog shows, so the handler keeps its own copy
// of it.
void MainWindowTest::AnswerConnectDialog(const ConnectDialogAnswer& a) {
    WhenShown([] { return FindShown<CConnectDlg>(); },
              [a](QWidget* w) {
                  auto* dlg = static_cast<CConnectDlg*>(w);
                  if (a.before)
                      a.before(dlg);
                  // 0 leaves the link as the dialog has it.
                  if (a.linkButton != 0)
                      QTest::mouseClick(dlg->GetDlgItem(a.linkButton), Qt::LeftButton);
                  QComboBox* ports =
                      a.linkButton == IDC_CONNECT_MODEM ? dlg->m_cbModemPort : dlg->m_cbComPort;
                  for (int i = 0; i < a.portSteps; ++i) QTest::keyClick(ports, Qt::Key_Down);
                  if (a.defeat)
                      QTest::mouseClick(dlg->GetDlgItem(IDC_CONNECT_DEFEAT), Qt::LeftButton);
                  if (!a.mac.isEmpty()) {
                      auto* mac = dlg->DlgItem<QLineEdit>(IDC_CONNECT_MAC);
                      mac->selectAll();
                      QTest::keyClicks(mac, a.mac);
                  }
                  auto* password = dlg->DlgItem<QLineEdit>(IDC_CONNECT_PASSWORD);
                  password->selectAll();
                  // Typing an empty password would leave the old text in place, so the field is
                  // cleared first.
                  QTest::keyClick(password, Qt::Key_Delete);
                  QTest::keyClicks(password, a.password);
                  if (!a.picture.isEmpty())
                      SavePicture(dlg, a.picture);
                  QTest::mouseClick(dlg->GetDlgItem(a.cancel ? IDCANCEL : IDOK), Qt::LeftButton);
              });
}

void MainWindowTest::ConnectThroughDialog(const ConnectDialogAnswer& answer) {
    bool shown = false;
    ConnectDialogAnswer a = answer;
    // Wraps the caller's hook to record that the dialog came up; without that the wait could end
    // before it opened.
    a.before = [&shown, before = answer.before](CConnectDlg* dlg) {
        shown = true;
        if (before)
            before(dlg);
    };
    AnswerConnectDialog(a);
    ClickButton(kButtonConnect);
    // Waits for the attempt to finish, not for it to succeed: the caller checks the result.
    ASSERT_TRUE(
        WaitFor([&] { return shown && !FindShown<CConnectDlg>() && !main->IsLinkBusy(); }, 30000));
}

void MainWindowTest::ConnectThroughRelay(int port, const QString& picture) {
    SetRelayLanPort(port);
    g_strRelayHost = QStringLiteral("127.0.0.1");
    OpenMainWindow();
    ConnectDialogAnswer answer;
    answer.linkButton = IDC_CONNECT_LAN;
    answer.mac = QStringLiteral("A1B2C3D4E5F6");
    answer.picture = picture;
    ConnectThroughDialog(answer);
}

// Returns false after 20 seconds instead of failing the test itself.
bool MainWindowTest::MonitorLogWaitEnded(CMonitorDlg* monitor) {
    return WaitFor([&] { return !monitor->IsTimerActive(3) && g_pMonitorWaitDlg == nullptr; },
                   20000);
}

// Needs an open link, since the monitor button is off without one. The work may close the monitor
// itself; Esc is sent only if it is still visible.
void MainWindowTest::InMonitor(const std::function<void(CMonitorDlg*)>& work, int milliseconds) {
    bool ran = false;
    WhenShown([] { return FindShown<CMonitorDlg>(); },
              [&](QWidget* w) {
                  auto* monitor = static_cast<CMonitorDlg*>(w);
                  work(monitor);
                  ran = true;
                  if (monitor->isVisible())
                      QTest::keyClick(monitor, Qt::Key_Escape);
              });
    ClickButton(kButtonMonitor);
    ASSERT_TRUE(WaitFor([&] { return ran && g_pMonitorDlg == nullptr; }, milliseconds));
}
