#pragma once
// The main window as a user meets it: shown, logged in through the start-up dialog, its drawn
// buttons clicked with the mouse, the connection dialog filled in and confirmed, and the
// monitor opened with its button.

#include <QString>
#include <functional>
#include <memory>

#include "orvanta/connectdlg.h"
#include "orvanta/logindlg.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/tests/testsupport.h"

// What the user does in the next connection dialog.
struct ConnectDialogAnswer {
    int linkButton = IDC_CONNECT_SERIAL;  // radio button clicked (0: none clicked)
    int portSteps = 0;                    // Down keys in the port list of the link type
    QString password = QStringLiteral("1234");
    QString mac;          // typed over the MAC address when not empty
    bool defeat = false;  // click the answering-system defeat box
    bool cancel = false;  // Cancel instead of Connect
    QString picture;      // a picture of the filled dialog is saved under this name
    std::function<void(CConnectDlg*)> before;  // runs first, with the dialog shown
};

class MainWindowTest : public ProgramTest {
protected:
    void TearDown() override;
    // Shows the main window and logs in as the user type row with the password; shown, when
    // given, runs first with the start-up log-in box up.
    void OpenMainWindow(int row = 0, const QString& password = QString(),
                        const std::function<void(CLogInDlg*)>& shown = {});
    // Answers the log-in box shown as the user does with keys, once it has the keyboard: from
    // the password back to the user type, to the type of the row (0 Technician, 1
    // Administrator), the password typed and Enter; a picture of the filled box is saved under
    // the name when given.
    static void LogInByKeys(QWidget* login, int row, const QString& password,
                            const QString& picture = QString());
    static void LogInAsAdministratorByKeys(QWidget* login, const QString& picture = QString());
    // Shows the main window and logs in by keys alone, as LogInByKeys does.
    void OpenMainWindowByKeys(int row, const QString& password,
                              const QString& picture = QString());
    // Tab, once the main window has the keyboard, until the keys are on the drawn button of the
    // command; false when they do not come there within 20 presses.
    bool TabToButton(int command);
    // The drawn button the keys are on pressed with Enter; work runs on the window of type T it
    // opens, once that has the keyboard. True once the work has run and the window has closed.
    template <class T>
    bool EnterOpens(const std::function<void(T*)>& work, int milliseconds = 30000) {
        bool ran = false;
        WhenShown([] { return FindShown<T>(); },
                  [&](QWidget* w) {
                      if (TakesTheKeys(w))
                          work(static_cast<T*>(w));
                      ran = true;
                  });
        EXPECT_TRUE(PressKey(Qt::Key_Return));
        return WaitFor([&] { return ran && !FindShown<T>(); }, milliseconds);
    }
    // Moves the mouse onto a drawn button and clicks it.
    void ClickButton(int button);
    // Answers the next connection dialog as the user would.
    static void AnswerConnectDialog(const ConnectDialogAnswer& answer);
    // Clicks Connect and answers the dialog; returns when the connect road has ended.
    void ConnectThroughDialog(const ConnectDialogAnswer& answer = {});
    // Shows the main window, logs in and connects over Ethernet through the relay that
    // listens on port of 127.0.0.1, with a MAC address typed; picture as in the answer.
    void ConnectThroughRelay(int port, const QString& picture = QString());
    // Opens the monitor with the Monitor button and runs work in it; the monitor is closed
    // with Escape after it unless the work closed it.
    void InMonitor(const std::function<void(CMonitorDlg*)>& work, int milliseconds = 30000);
    // Waits until the monitor's wait for the memory log has ended (timer 3 runs until the first
    // line or the time-out, the wait box with it); false when it has not within 20 s.
    static bool MonitorLogWaitEnded(CMonitorDlg* monitor);
    // Clicks the drawn button and runs work on the window of type T that it opens; true once
    // the work has run and the window has closed.
    template <class T>
    bool OpenWithButton(int button, const std::function<void(T*)>& work) {
        bool ran = false;
        WhenShown([] { return FindShown<T>(); },
                  [&](QWidget* w) {
                      ran = true;
                      work(static_cast<T*>(w));
                  });
        ClickButton(button);
        return WaitFor([&] { return ran && !FindShown<T>(); });
    }

    std::unique_ptr<COrvantaDlg> main;
};
