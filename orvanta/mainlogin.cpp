// The main window's log-in: at start-up, where a failure ends the program, and on Change user.

#include "orvanta/interfacetexts.h"
#include "orvanta/logindlg.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/startrefusal.h"
#include "orvanta/uiservices.h"

void COrvantaDlg::LogIn(BOOL atStartup) {
    CLogInDlg dlg(this);
    const int result = dlg.DoModal();
    if (result == IDOK) {
        m_nUserType = dlg.m_nUserType;
        // Upgrade follows the user type's mode, for the mouse and the keys alike.
        OnSetCursor();
        return;
    }
    // A log-in that the program's end closed (a stop signal) refuses nothing.
    if (atStartup && IsEnded())
        return;
    if (atStartup || result == kLogInWrongPassword) {
        const QString text = InterfaceText(84) + QStringLiteral("\r\n");
        if (atStartup) {
            m_bLogInRefused = true;
            TellRefusedStart(text);
        }
        ShowMessageBox(this, text, InterfaceText(11), MB_OK | MB_ICONERROR);
        if (atStartup)
            PostCommand(this, IDCANCEL);
    }
}
