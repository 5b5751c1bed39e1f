// The monitor's commands: the button panels, the links of the tips, and the four buttons that
// act at once (chime, panel information, general alarms, restart).

#include <QMessageBox>
#include <QTimer>

#include "halvoranlink/HalvoranLink.h"
#include "orvanta/connectroad.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/monitorlink.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/panelinfotext.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/inputblock.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/waitcursor.h"
#include "orvanta/uiservices.h"

namespace {

constexpr int kPanelNotAnswering = 211;  // "Control panel does not answer!"

}  // namespace

void CMonitorDlg::OnBypassButton() {
    ShowPanelAtCursor(kBypassRow);
}

void CMonitorDlg::OnOutputsButton() {
    ShowPanelAtCursor(kOutputsRow);
}

void CMonitorDlg::OnPicturesButton() {
    ShowPanelAtCursor(kCameraRow);
}

bool CMonitorDlg::Confirm(const QByteArray& question) {
    return ShowMessageBox(this, DecodeUi(question), InterfaceText(76),
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMonitorDlg::OnChime() {
    if (Confirm(UiText(75)))
        Link().ToggleChime();
}

void CMonitorDlg::OnResetGeneralAlarms() {
    if (Confirm(UiText(126)))
        Link().ResetGeneralAlarms();
}

void CMonitorDlg::OnRestartPanel() {
    if (!Confirm(UiText(79)))
        return;
    Link().RestartCP();
    ShowMessageBox(this, InterfaceText(80) + InterfaceText(25), InterfaceText(12), MB_ICONWARNING);
    if (g_pMainDlg)
        PostCommand(g_pMainDlg, IDC_CONNECT);
}

void CMonitorDlg::OnFullPanelInfo() {
    uint8_t record[kPanelInfoRecordSize] = {};
    int answered;
    {
        // The request dispatches events for up to a minute: meanwhile no window takes a click,
        // a key or a close, so no command runs inside it and the monitor stays until it ends.
        WaitCursor cursor;
        InputBlock noInput;
        answered = Link().GetFullPanelInfo(record, kPanelInfoRecordSize,
                                           MonitorWaits().panelInfoSeconds);
    }
    if (answered == 1) {
        // The box is kept so that closing the monitor while it is up closes it too.
        MessageBoxRequest::ShownBox kept = [this](QWidget* box) { m_infoBox = box; };
        ShowMessageBoxKeeping(this, FormatPanelInfo(record), InterfaceText(162), MB_ICONINFORMATION,
                              kept);
        m_infoBox = nullptr;
    } else if (const int error = Link().GetErrorString(nullptr, 0);
               error != LINK_ERROR_LINK_LOST) {
        // A link lost on the way has its own box. No answer in time is said in the program's
        // words; another cause (another request waiting) in the library's.
        const bool silent = error == LINK_ERROR_NO_ANSWER || error == LINK_ERROR_NONE;
        ShowMessageBox(this,
                       silent ? InterfaceText(kPanelNotAnswering)
                              : LinkErrorMessage(kPanelNotAnswering),
                       InterfaceText(162), MB_ICONWARNING);
    }
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

LRESULT CMonitorDlg::OnMonitorLink(WPARAM wParam, LPARAM) {
    const QByteArray text(reinterpret_cast<const char*>(wParam));
    m_tooltip.HideTip();
    m_ctlLog->viewport()->repaint();
    if (g_pMonitorWaitDlg)
        return 0;
    const MonitorLinkPlan plan = PlanMonitorLink(text.constData());
    if (plan.refused)
        return 0;
    RunLink(plan);
    return 1;
}

void CMonitorDlg::RunLink(const MonitorLinkPlan& plan) {
    switch (plan.kind) {
        case MonitorLinkKind::kNone:
            return;
        case MonitorLinkKind::kPictures:
            RequestPictures(plan.index);
            return;
        case MonitorLinkKind::kFilter:
            SetLogFilter(plan.index >= 0 && plan.index < 31 ? 1 << plan.index : kLogFilterAll);
            return;
        default:
            if (Confirm(plan.question))
                RunLinkCommand(plan);
    }
}
