// Sending the configuration the program holds to the connected panel: the changed device
// lists, then the image, the report, and the disconnect that follows a network restart.

#include "orvanta/configfile/sendconfig.h"

#include <QCoreApplication>

#include "orvanta/config/configglobals.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectroad.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/panelevents.h"
#include "orvanta/platform/inputblock.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/waitcursor.h"
#include "orvanta/uiservices.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace st = paneldata::stat;

using SetListExport = int (*)(const void*);

// The device lists in the order they are sent, each with its flag and its place in STAT.
struct DeviceListSend {
    int flag;
    uint32_t offset;
    SetListExport HalvoranLinkApi::*send;
};
constexpr DeviceListSend kDeviceListSends[] = {
    {kRadioZonesConfigChanged, st::RadioZonesConfig, &HalvoranLinkApi::SetRadioZonesConfig},
    {kRadioOutputsConfigChanged, st::RadioOutputsConfig, &HalvoranLinkApi::SetRadioOutputsConfig},
    {kRadioZoneIDsListChanged, st::RadioZoneIDsList, &HalvoranLinkApi::SetRadioZoneIDsList},
    {kRadioOutputIDsListChanged, st::RadioOutputIDsList, &HalvoranLinkApi::SetRadioOutputIDsList},
    {kKeypadIDsListChanged, st::KeypadIDsList, &HalvoranLinkApi::SetKeypadIDsList},
    {kPendantIDsListChanged, st::PendantIDsList, &HalvoranLinkApi::SetPendantIDsList},
};

// Set while a send runs: the library's waits dispatch events, and a command that reaches
// SendConfigToPanel meanwhile must not start a second send.
bool g_sending = false;

class SendingScope {
public:
    SendingScope() { g_sending = true; }
    ~SendingScope() { g_sending = false; }
    SendingScope(const SendingScope&) = delete;
    SendingScope& operator=(const SendingScope&) = delete;
};

// The flagged lists, then the image; stops at the first export that does not answer 1. A
// list's flag is cleared only when its list was taken.
bool SendListsAndImage() {
    uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    for (const DeviceListSend& list : kDeviceListSends) {
        if (!DeviceListChanged[list.flag])
            continue;
        if ((Link().*list.send)(stat + list.offset) != 1)
            return false;
        DeviceListChanged[list.flag] = 0;
    }
    return Link().SetConfiguration(paneldata::CurrentCfg) == 1;
}

bool IsRestartNetworkSet() {
    return paneldata::TestBit(paneldata::kSTAT, st::Restart_Network, st::Restart_Network_Bit);
}

// The report of a send: its outcome and, after a failure, the library's reason on the next
// line, as the upgrade's failure box gives it; then the disconnect a network restart brings.
QString SendReport(bool ok, bool restart) {
    QString text = InterfaceText(ok ? 26 : 27);
    if (!ok && Link().GetErrorString(nullptr, 0) != LINK_ERROR_NONE)
        text += QLatin1Char('\n') + LinkErrorMessage(27);
    if (restart)
        text += InterfaceText(25);
    return text;
}

}  // namespace

ConfigSend SendConfigToPanel(QWidget* owner) {
    if (g_sending || !PanelConnected())
        return ConfigSend::kNotSent;
    SendingScope sending;
    const QString newLine = QStringLiteral("\r\n");
    const int answer = ShowMessageBox(owner, InterfaceText(22) + newLine, InterfaceText(21),
                                      MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return answer == IDCANCEL ? ConfigSend::kUnanswered : ConfigSend::kNotSent;
    WaitCursor cursor;
    bool ok;
    bool restart;
    {
        // A disconnect asked for meanwhile (a lost link) waits until the report is closed, so
        // that the user reads it over the window it belongs to before the disconnect asks
        // anything or closes that window.
        COrvantaDlg::LinkBusyScope busy(g_pMainDlg, COrvantaDlg::PendingDisconnect::kRunAtEnd);
        {
            // SetConfiguration may wait seconds for the panel after a network restart
            // request; the windows must not act on a click or key meanwhile.
            InputBlock noInput;
            ok = SendListsAndImage();
        }
        // The library posts a lost link's event before its wait ends: its warning comes before
        // the report, not over it.
        QCoreApplication::sendPostedEvents(g_pMainDlg, PanelEventMessage::Type());
        restart = IsRestartNetworkSet();
        ShowMessageBox(owner, SendReport(ok, restart) + newLine, InterfaceText(ok ? 21 : 11),
                       ok ? MB_ICONINFORMATION : MB_ICONERROR);
        // Only a configuration the panel took counts as sent: after a failure, closing the
        // dialog offers the send again, and a disconnect offers to save it to a file.
        if (ok && ActiveConfigModeDlg)
            ActiveConfigModeDlg->m_configSent = 1;
    }
    if (restart) {
        paneldata::ClearBits(paneldata::kSTAT, st::Restart_Network, 1u << st::Restart_Network_Bit);
        // The library has ended the link; the main window's disconnect closes the windows
        // on the panel and resets the model.
        if (PanelConnected())
            SendCommand(g_pMainDlg, IDC_CONNECT);
        // The dialog closes with the link, unless it stays open on edits that the question
        // to save them kept (closed without an answer, or Yes and no file written).
        if (ActiveConfigModeDlg && !ActiveConfigModeDlg->IsKeptAfterDisconnect())
            ActiveConfigModeDlg->OnCancel();
    }
    return ok ? ConfigSend::kSent : ConfigSend::kFailed;
}
