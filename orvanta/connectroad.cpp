// The main window's Connect command: the connection dialog and ConnectToCP when no link is
// open, the closing of every window on the panel and DisconnectCP when one is.

#include "orvanta/connectroad.h"

#include <QRegularExpression>
#include <atomic>
#include <cstring>
#include <memory>

#include "halvoranlink/HalvoranLink.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectdlg.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/panelevents.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/waitcursor.h"
#include "orvanta/programmodel.h"
#include "orvanta/uiservices.h"
#include "orvanta/waitbox.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

constexpr int kModemDefeat = 1000;
constexpr int kPanelNameShown = 15;
std::atomic<int> g_relayLanPort{RELAY_LAN_PORT};
// A window whose first Cancels only close a tip or an editor is asked this often at most.
constexpr int kCancelTries = 16;

// The port and address ConnectToCP gets for the dialog's link type.
struct ConnectArguments {
    int port;
    QString address;
};

ConnectArguments ConnectArgumentsOf(const CConnectDlg& dlg) {
    if (dlg.m_nCommType == LINK_SERIAL)
        return {dlg.m_nComPort, dlg.m_strAddress};
    if (dlg.m_nCommType == LINK_PSTN)
        return {dlg.m_nModemPort + (dlg.m_bDefeat ? kModemDefeat : 0), dlg.m_strPhone};
    return {RelayLanPort(), dlg.m_strAddress};
}

// The program's error texts that the library's codes name (its other codes have their own).
bool IsInterfaceErrorText(int code) {
    return code == 11 || code == 13 || (code >= 89 && code <= 92) || code == 161 || code == 182 ||
           (code >= 186 && code <= 204);
}

// Codes the library sets for several different failures (the relay's refusal or its other
// port, a picture file not created or not written, the LAN link's five); only the library's
// text tells which one it was.
bool HasSeveralFailures(int code) {
    return code == LINK_ERROR_RELAY_REFUSED || code == LINK_ERROR_PICTURE_FILE ||
           code == LINK_ERROR_LAN;
}

// Codes of a port that did not open: only the library's text names the port's device and the
// system's cause (its permissions, another program holding it, a missing device).
bool NamesTheCause(int code) {
    return code == LINK_ERROR_SERIAL_OPEN || code == LINK_ERROR_MODEM_PORT;
}

// A printf conversion in a text ("%s", "%d", "%0X", ...), which only the library can fill.
const QRegularExpression& Placeholder() {
    static const QRegularExpression conversion(
        QStringLiteral("%[-+#0]*[0-9]*(\\.[0-9]+)?[cdiosuxX]"));
    return conversion;
}

}  // namespace

QString LibraryAddition(const QString& text) {
    qsizetype start = text.size();
    while (start > 0 && text[start - 1] == QLatin1Char(')')) {
        int depth = 0;
        qsizetype open = start;
        while (open > 0) {
            const QChar c = text[--open];
            if (c == QLatin1Char(')'))
                ++depth;
            else if (c == QLatin1Char('(') && --depth == 0)
                break;
        }
        if (depth != 0 || open == 0 || text[open - 1] != QLatin1Char(' '))
            break;
        start = open - 1;
    }
    return text.mid(start);
}

int RelayLanPort() {
    return g_relayLanPort.load();
}

void SetRelayLanPort(int port) {
    g_relayLanPort.store(port);
}

QString LinkDescription(int commType, int port, const QString& relayHost) {
    if (commType == LINK_SERIAL)
        return QStringLiteral("COM%1").arg(port);
    if (commType == LINK_PSTN)
        return QStringLiteral("Modem (COM%1)").arg(port % kModemDefeat);
    return relayHost;
}

QString PanelDescription(const uint8_t* cfg, int language) {
    const uint8_t* title = cfg + paneldata::cfg::panel_title;
    if (title[0] == 0)
        return QStringLiteral(" ");
    const size_t length = strnlen(reinterpret_cast<const char*>(title), kPanelNameShown);
    const QByteArrayView name(reinterpret_cast<const char*>(title), qsizetype(length));
    return QStringLiteral(" <%1>").arg(DecodeCodePage(name, CodePageForLanguage(language)));
}

QString ConnectedCaption(const QString& version, const QString& panel, const QString& link) {
    return QStringLiteral("Orvanta ver. %1 - ").arg(version) +
           FillTextArguments(InterfaceText(134), {panel, link});
}

QString LinkErrorMessage(int fallbackText) {
    char text[512] = {};
    const int code = Link().GetErrorString(text, int(sizeof text));
    if (code == LINK_ERROR_NONE)
        return InterfaceText(fallbackText);
    const QString filled = QString::fromLocal8Bit(text);
    if (!IsInterfaceErrorText(code))
        return filled.isEmpty() ? InterfaceText(code) : filled;
    QString own = InterfaceText(code);
    if (!HasSeveralFailures(code) && !NamesTheCause(code) && !own.contains(Placeholder()))
        return own + LibraryAddition(filled);
    // Never shown with a placeholder unfilled: without the library's text it is left out.
    return filled.isEmpty() ? own.remove(Placeholder()) : filled;
}

void ReadPanelDeviceListsAndConfiguration(bool withKeypadList) {
    namespace st = paneldata::stat;
    uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    Link().GetRadioZonesConfig(stat + st::RadioZonesConfig, int(st::RadioZonesConfig_Size));
    Link().GetRadioOutputsConfig(stat + st::RadioOutputsConfig, int(st::RadioOutputsConfig_Size));
    Link().GetRadioZoneIDsList(stat + st::RadioZoneIDsList, int(st::RadioZoneIDsList_Size));
    Link().GetRadioOutputIDsList(stat + st::RadioOutputIDsList, int(st::RadioOutputIDsList_Size));
    Link().GetPendantIDsList(stat + st::PendantIDsList, int(st::PendantIDsList_Size));
    if (withKeypadList)
        Link().GetKeypadIDsList(stat + st::KeypadIDsList, int(st::KeypadIDsList_Size));
    Link().GetConfiguration(paneldata::CurrentCfg, paneldata::kCfgSize);
}

COrvantaDlg::LinkBusyScope::LinkBusyScope(COrvantaDlg* window, PendingDisconnect pending)
    : m_pWindow(window), m_bOuter(!window->m_bLinkBusy), m_pending(pending) {
    window->m_bLinkBusy = true;
}

COrvantaDlg::LinkBusyScope::~LinkBusyScope() {
    if (!m_bOuter)
        return;
    m_pWindow->m_bLinkBusy = false;
    if (!std::exchange(m_pWindow->m_bDisconnectPending, false) || !m_pWindow->m_bConnected)
        return;
    if (m_pending == PendingDisconnect::kRunAtEnd)
        SendCommand(m_pWindow, IDC_CONNECT);
    else
        PostCommand(m_pWindow, IDC_CONNECT);
}

void COrvantaDlg::OnConnect() {
    if (m_bConnected)
        Disconnect();
    else
        Connect();
}

void COrvantaDlg::ShowCaption(const QString& connection) {
    const QString version = GetVersionTexts(nullptr, nullptr);
    SetWindowText(connection.isEmpty() ? QStringLiteral("Orvanta ver. %1").arg(version)
                                       : connection);
}

void COrvantaDlg::Connect() {
    CConnectDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    LinkBusyScope busy(this);
    WaitCursor cursor;
    m_bLimitedAccess = true;
    m_nButtonState[kButtonConfig] = kButtonOff;
    repaint(m_rcButtons[kButtonConfig].ToQRect().united(m_rcHoverText[kButtonConfig].ToQRect()));
    WaitBox wait(this, 147);
    const ConnectArguments link = ConnectArgumentsOf(dlg);
    const int result = Link().ConnectToCP(
        dlg.m_nCommType, link.port, link.address.toLocal8Bit().constData(),
        dlg.m_strPassword.toLatin1().constData(), dlg.m_strMac.toLatin1().constData());
    if (result == 1) {
        ReadPanelDeviceListsAndConfiguration(true);
    } else if (result == 2) {
        ShowMessageBox(this, InterfaceText(133) + QStringLiteral("\r\n"), InterfaceText(12),
                       MB_OK | MB_ICONWARNING);
    } else {
        wait.Close();
        // A link lost on the way has its own box: the library reports the loss to the window
        // before any of its waits ends on it.
        if (Link().GetErrorString(nullptr, 0) != LINK_ERROR_LINK_LOST)
            ShowMessageBox(this, LinkErrorMessage(129) + QStringLiteral("\r\n"),
                           InterfaceText(11), MB_OK | MB_ICONERROR);
        m_bLimitedAccess = false;
        OnSetCursor();
        return;
    }
    const QString via = LinkDescription(dlg.m_nCommType, link.port, dlg.m_strAddress);
    const QString panel = PanelDescription(paneldata::CurrentCfg, int(GetInterfaceLanguage()));
    m_bLimitedAccess = result == 2;
    m_bConnected = true;
    ForgetLogRequests();
    wait.Close();
    ShowCaption(ConnectedCaption(GetVersionTexts(nullptr, nullptr), panel, via));
    OnSetCursor();
}

void COrvantaDlg::CancelUntilEnded(CDialogEx* window) {
    for (int i = 0; i < kCancelTries && window->IsRunning() && !window->IsEnded(); ++i)
        SendCommand(window, IDCANCEL);
}

void COrvantaDlg::Disconnect() {
    LinkBusyScope busy(this);
    // Edits the panel has not taken may go to a file first, while the editor still shows them.
    // That question closed without an answer, or Yes and no file written, keeps the editor
    // open on them, without the link.
    const bool editorKept = ActiveConfigModeDlg && !ActiveConfigModeDlg->OfferToSaveUnsentEdits();
    WaitCursor cursor;
    WaitBox wait(this, 148);
    if (g_pMonitorDlg)
        CancelUntilEnded(g_pMonitorDlg);
    if (ActiveConfigModeDlg && !editorKept) {
        ActiveConfigModeDlg->m_configSent = 1;
        CancelUntilEnded(ActiveConfigModeDlg);
    }
    Link().DisconnectCP();
    // The wizard's pages and its end, and an editor kept open, which offer to save the edits
    // to a file without the link, still work on the model.
    if (m_bWizardRunning || editorKept)
        m_bModelResetPending = true;
    else
        ResetProgramModelToDefaults();
    m_bLimitedAccess = false;
    m_bConnected = false;
    m_bConfigModeAsked = false;  // no answer comes over a closed link
    wait.Close();
    ShowCaption(QString());
    OnSetCursor();
}
