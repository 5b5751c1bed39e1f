/*
 * Ends the running windows in a fixed order, one pass a call: visible dialogs and menus, the
 * configuration editor, the monitor, the remaining windows and last the main window.
 */
#include "orvanta/programend.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"

namespace {

// Null, not yet running and already ended windows are passed over, so a repeated step does not end
// one twice.
bool Runs(const CDialogEx* window) {
    return window && window->IsRunning() && !window->IsEnded();
}

}  // namespace

void EndProgramStep() {
    if (g_pMainDlg && g_pMainDlg->IsLinkBusy())
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else if (auto* menu = qobject_cast<QMenu*>(w))
            menu->close();
    }
    if (Runs(ActiveConfigModeDlg))
        ActiveConfigModeDlg->EndWithProgram();
    if (Runs(g_pMonitorDlg))
        SendCommand(g_pMonitorDlg, IDCANCEL);
    // The other windows of the program (the log-in, the connection dialog, the options, the
    // wizard) end as cancelled.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<CDialogEx*>(w);
        // The cast gives null for other kinds of widget, which Runs turns away before the window
        // is used.
        if (Runs(window) && window != g_pMainDlg && window != g_pMonitorDlg &&
            window != ActiveConfigModeDlg)
            window->EndDialog(IDCANCEL);
    }
    if (Runs(g_pMainDlg))
        g_pMainDlg->EndDialog(IDCANCEL);
}
