#include "orvanta/panelevents.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "orvanta/connectroad.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/uiservices.h"
#include "paneldata/languagetexts.h"

namespace {

// Guards the event window: the library's threads post to it while the main window may be
// going away on its own thread.
std::mutex& WindowLock() {
    static std::mutex lock;
    return lock;
}
COrvantaDlg* g_pEventWindow = nullptr;  // guarded by WindowLock()

// A state change is posted and not handled yet.
std::atomic<bool> g_bStateChangePending{false};

// The number of the latest memory-log request of a monitor; read by the library's threads.
std::atomic<uint64_t> g_nLogRequest{0};
// The latest request answered; the user-interface thread's own.
uint64_t g_nLogAnswered = 0;

constexpr int kConnectionLostText = 753;  // LanguageTexts: "Remote access disconnected"

// The library's text of the loss, taken on its own thread as it reports the loss: by the time
// the main window handles the event another call may have set another error.
QByteArray LossErrorText() {
    char text[512] = {};
    if (Link().GetErrorString(text, int(sizeof text)) != LINK_ERROR_LINK_LOST)
        return {};
    return QByteArray(text);
}

}  // namespace

QEvent::Type PanelEventMessage::Type() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void SetPanelEventWindow(COrvantaDlg* window) {
    std::lock_guard<std::mutex> guard(WindowLock());
    g_pEventWindow = window;
    g_bStateChangePending.store(false);
}

int OnPanelEvent(UINT type, const char* text, int value) {
    // Read first: a request made while this call runs is one the line may have come before.
    const uint64_t logRequest = g_nLogRequest.load();
    if (type == PANEL_EVENT_STATE_CHANGED && g_bStateChangePending.exchange(true))
        return 0;
    PanelEventRecord record;
    record.type = type;
    record.value = value;
    record.logRequest = logRequest;
    if ((type == PANEL_EVENT_LOG_RECORD || type == PANEL_EVENT_NEW_EVENT) && text)
        record.text = QByteArray(text);
    else if (type == PANEL_EVENT_CONNECTION_LOST)
        record.text = LossErrorText();
    std::lock_guard<std::mutex> guard(WindowLock());
    if (g_pEventWindow)
        QCoreApplication::postEvent(g_pEventWindow, new PanelEventMessage(std::move(record)));
    else if (type == PANEL_EVENT_STATE_CHANGED)
        g_bStateChangePending.store(false);
    return 0;
}

void StateChangeHandled() {
    g_bStateChangePending.store(false);
}

uint64_t BeginLogRequest() {
    return g_nLogRequest.fetch_add(1) + 1;
}

void LogRequestAnswered(uint64_t request) {
    g_nLogAnswered = std::max(g_nLogAnswered, request);
}

bool EarlierLogOnItsWay() {
    return g_nLogAnswered < g_nLogRequest.load();
}

void ForgetLogRequests() {
    g_nLogAnswered = g_nLogRequest.load();
}

void COrvantaDlg::OnPanelEventRecord(const PanelEventRecord& r) {
    const int language = int(GetInterfaceLanguage());
    switch (r.type) {
        case PANEL_EVENT_LOG_RECORD:
        case PANEL_EVENT_NEW_EVENT:
            if (r.type == PANEL_EVENT_LOG_RECORD)
                LogRequestAnswered(r.logRequest);
            if (g_pMonitorDlg &&
                (r.type == PANEL_EVENT_NEW_EVENT || g_pMonitorDlg->TakesLogLine(r.logRequest))) {
                const QString line = DecodeCodePage(r.text, CodePageForLanguage(language));
                g_pMonitorDlg->AddLogLine(line, r.value,
                                          r.type == PANEL_EVENT_NEW_EVENT ? TRUE : FALSE);
            }
            break;
        case PANEL_EVENT_STATE_CHANGED:
            StateChangeHandled();
            if (g_pMonitorDlg)
                g_pMonitorDlg->RefreshStates();
            break;
        case PANEL_EVENT_CONFIG_ENABLED:
            PostMessageTo(this, WM_CONFIG_MODE_ENTERED);
            break;
        case PANEL_EVENT_CONFIG_REJECTED:
            PostMessageTo(this, WM_CONFIG_MODE_REFUSED);
            break;
        case PANEL_EVENT_CONNECTION_LOST:
            OnConnectionLost(QString::fromLocal8Bit(r.text));
            break;
        case PANEL_EVENT_LOG_INCOMPLETE:
            // The log on its way failed: every request it was to answer is answered.
            LogRequestAnswered(g_nLogRequest.load());
            if (g_pMonitorDlg)
                g_pMonitorDlg->OnLogIncomplete();
            break;
        case PANEL_EVENT_CAMERA_BUSY:
        case PANEL_EVENT_PICTURE_CRC_ERROR:
        case PANEL_EVENT_PICTURE_DONE:
            if (g_pMonitorDlg)
                g_pMonitorDlg->OnPictureEvent(int(r.type));
            break;
        default:
            break;
    }
}

void COrvantaDlg::OnConnectionLost(const QString& libraryText) {
    // A window parked for the monitor or the editor stays hidden until they close.
    if (!IsParked())
        showNormal();
    const int language = int(GetInterfaceLanguage());
    // The program's text, then the cause the library names after its own.
    const QString text = DecodeCodePage(paneldata::LanguageText(language, kConnectionLostText),
                                        CodePageForLanguage(language)) +
                         LibraryAddition(libraryText);
    ShowMessageBox(nullptr, text, InterfaceText(12), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    // While a connect is still finishing the link is not marked open yet: the connect's end
    // closes it (a posted command could come only after a connect that failed, as a new one).
    if (IsLinkBusy())
        m_bDisconnectPending = true;
    else if (m_bConnected)
        PostCommand(this, IDC_CONNECT);
}
