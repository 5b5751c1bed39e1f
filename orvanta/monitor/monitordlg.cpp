// The monitor window itself: construction, initialisation, its messages and timers, its
// position, and closing.

#include "orvanta/monitor/monitordlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/panelevents.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/resources.h"
#include "orvanta/platform/windowsystem.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/uiservices.h"
#include "orvanta/utilitydialogs.h"

CWaitDlg* g_pMonitorWaitDlg = nullptr;
bool g_bPictureStored = false;
bool g_bPictureCheckError = false;
bool g_bPictureCameraBusy = false;

MonitorWaitTimes& MonitorWaits() {
    static MonitorWaitTimes times;
    return times;
}

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
const QString kPositionX = QStringLiteral("Monitor Position X");
const QString kPositionY = QStringLiteral("Monitor Position Y");

// A focus holder: a small control that takes the keyboard focus for the grid or a button.
QWidget* FocusHolder() {
    auto* holder = new QWidget;
    holder->setFocusPolicy(Qt::StrongFocus);
    return holder;
}

}  // namespace

CMonitorDlg::CMonitorDlg(QWidget* parent) : CCustomDlg(1112, parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kClientWidth, kClientHeight);
    m_stateIcons = CArtwork(127);
    m_buttonImages = CArtwork(135);
    m_logIcons = CArtwork(136);
    for (int& state : m_nButtonState) state = 1;
    AddControlPixels(IDC_GRID_HOLDER, FocusHolder(), CRect(30, 520, 40, 540));
    for (int i = 0; i < kMonitorButtonCount; ++i)
        AddDrawnButton(MonitorButtons[i].command, MonitorButtonRect(i),
                       DecodeUi(TitleText(MonitorButtons[i].title)), CRect(440, 600, 450, 620));
    m_ctlLog = new CListBoxEx;
    AddControlPixels(IDC_LOG_LIST, m_ctlLog, CRect(205, 40, 780, 542));
    m_ctlTimeHeader = new QLabel;
    m_ctlTextHeader = new QLabel;
    AddControlPixels(IDC_LOG_TIME_HEADER, m_ctlTimeHeader, CRect(205, 20, 355, 40));
    AddControlPixels(IDC_LOG_TEXT_HEADER, m_ctlTextHeader, CRect(365, 20, 780, 40));
}

CMonitorDlg::~CMonitorDlg() {
    OnWaitClose(0, 0);
}

void CMonitorDlg::DoDataExchange(bool) {}

BOOL CMonitorDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    PlaceWindow();
    setWindowTitle(InterfaceText(29));
    m_rcGrid = kStateGridRect;
    m_nGridColumns = m_rcGrid.Width() / kGridCellSize;
    AddBand(15, 15, 170, 530);
    AddBand(200, 15, 585, 530);
    SetColors(0x6A4422, 0xD2B29E);
    PlaceControls();
    SetUpTooltip();
    AddTools();
    // Installed after the tooltip's own: the window's keys are taken here first and never
    // reach the tip.
    qApp->installEventFilter(this);
    PostMessageTo(this, WM_MONITOR_WAIT_OPEN);
    SetTimer(2, 1000);
    m_bEarlierLogFirst = EarlierLogOnItsWay();
    AskForLog(false);
    SetTimer(1, 2000);
    setCursor(Qt::WaitCursor);  // busy until the log has come in
    return TRUE;
}

// The stored position, when it puts the window on a screen, held wholly on it; otherwise the
// window is centred.
void CMonitorDlg::PlaceWindow() {
    if (!WindowPlacesReported())
        return;  // the window system places the window, and keeps the place to itself
    const int x = GetProfileInt(kProfileSection, kPositionX, -1);
    const int y = GetProfileInt(kProfileSection, kPositionY, -1);
    // Some of the caption must lie on a screen for the window to be reachable.
    const QPoint caption(x + std::min(width(), 100) / 2, y + 10);
    if ((x < 0 && y < 0) || QGuiApplication::screenAt(caption) == nullptr) {
        CenterWindow();
    } else {
        // A place saved on a larger screen may leave the buttons off this one.
        move(x, y);
        KeepOnScreen();
    }
}

void CMonitorDlg::PlaceControls() {
    const QFontMetrics fm(GetSharedFont(SharedFont::Normal14));
    m_nTimeWidth = fm.horizontalAdvance(QStringLiteral("9999.99.99 99:99:99")) + 6;
    MoveControl(IDC_LOG_TIME_HEADER, CRect(205, 20, 205 + m_nTimeWidth, 40));
    MoveControl(IDC_LOG_TEXT_HEADER, CRect(365, 20, 365 + 575 - m_nTimeWidth - 22, 40));
    m_ctlTimeHeader->setText(InterfaceText(17));
    m_ctlTextHeader->setText(InterfaceText(18));
    MoveControl(IDC_LOG_LIST, CRect(205, 40, 780, 542));
    m_ctlLog->SetTimeWidth(m_nTimeWidth);
    m_ctlLog->SetItemHeight(20);
    m_ctlLog->drawItem = [this](const ListBoxDrawItem& item) { OnDrawItem(item); };
    m_ctlLog->contextMenu = [this](const QPoint& p) { ShowLogFilter(p); };
    m_ctlLog->keyboardMenu = [this] { ShowLogFilterMenu(); };
    m_ctlLog->rowTip = [this](int index) { return LogRowTip(index); };
    const int holders[] = {IDC_GRID_HOLDER,   IDC_BYPASS_BUTTON,   IDC_OUTPUTS_BUTTON,
                           IDC_CHIME_BUTTON,  IDC_PICTURES_BUTTON, IDC_RESET_ALARMS_BUTTON,
                           IDC_RESTART_BUTTON};
    for (int i = 0; i < 7; ++i) MoveControl(holders[i], CRect(30 + 10 * i, 520, 40 + 10 * i, 540));
}

void CMonitorDlg::SetUpTooltip() {
    m_tooltip.Create(this, TRUE);
    m_tooltip.SetImageList(138, 20, 20, 9, 0xFFFFFF);
    m_tooltip.SetDelayTime(2, 20000);
    m_tooltip.SetDefaultBehaviour(12);
    m_tooltip.SetShadow(3, 3, 50, TRUE, 5, 5);
    m_tooltip.SetLinkCallback(this, WM_MONITOR_LINK, 0);
    const BYTE charset = TooltipCharset(GetInterfaceLanguage());
    m_tooltip.SetCharset(charset);
    m_tipDC = std::make_unique<TipDC>(m_tooltip.font(), CodePageForCharset(charset));
}

void CMonitorDlg::AddTools() {
    for (int i = 0; i < kMonitorButtonCount; ++i) {
        m_rcButtons[i] = MonitorButtonRect(i);
        QByteArray markup;
        BuildPanelMarkup(i, markup);
        m_tooltip.AddTool(this, markup, &m_rcButtons[i], UINT(i + 1));
    }
    for (int n = 0; n < kGridCellCount; ++n) {
        CRect cell;
        GetCellRect(n, &cell);
        m_tooltip.AddTool(this, QByteArray(), &cell, UINT(8 + n));
    }
}

LRESULT CMonitorDlg::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MONITOR_LINK:
            return OnMonitorLink(wParam, lParam);
        case WM_MONITOR_SHOW_PICTURES:
            return OnShowPictures(wParam, lParam);
        case WM_MONITOR_WAIT_OPEN:
            return OnWaitOpen(wParam, lParam);
        case WM_MONITOR_WAIT_CLOSE:
            return OnWaitClose(wParam, lParam);
        default:
            return CCustomDlg::WindowMessage(msg, wParam, lParam);
    }
}

void CMonitorDlg::OnTimer(int id) {
    if (id == 1) {
        RefreshStates();
    } else if (id == 2) {
        KillTimer(2);
        RefillLog();
        m_bBusy = false;
        // The log wait ends as its lines show, not before: no empty list under the wait cursor.
        if (m_bLogRecordCame) {
            m_bLogShown = true;
            if (g_pMonitorWaitDlg && !g_pMonitorWaitDlg->m_bCancel)
                OnWaitClose(0, 0);
        }
        UpdateCursor(mapFromGlobal(QCursor::pos()));
    } else if (id == 3) {
        // No record of the log came: the wait ends with the new events that came meanwhile.
        KillTimer(3);
        LogRequestAnswered(m_nLogRequest);
        PostMessageTo(this, WM_MONITOR_WAIT_CLOSE);
    }
}

void CMonitorDlg::RefreshStates() {
    repaint(m_rcGrid.ToQRect());
    for (int row : {kBypassRow, kOutputsRow}) {
        QByteArray markup;
        BuildPanelMarkup(row, markup);
        m_tooltip.UpdateTipText(markup, this, UINT(row + 1));
    }
}

void CMonitorDlg::OnMove(const QPoint& topLeft) {
    // Only the user's place is saved, not the placement at the showing; nor is a place the
    // window system does not report: the last one known stays.
    if (MoveIsTheUsers() && WindowPlacesReported()) {
        WriteProfileInt(kProfileSection, kPositionX, topLeft.x());
        WriteProfileInt(kProfileSection, kPositionY, topLeft.y());
    }
}

void CMonitorDlg::OnCommand(int id) {
    switch (id) {
        case IDC_BYPASS_BUTTON:
            OnBypassButton();
            break;
        case IDC_OUTPUTS_BUTTON:
            OnOutputsButton();
            break;
        case IDC_PICTURES_BUTTON:
            OnPicturesButton();
            break;
        case IDC_CHIME_BUTTON:
            OnChime();
            break;
        case IDC_RESET_ALARMS_BUTTON:
            OnResetGeneralAlarms();
            break;
        case IDC_RESTART_BUTTON:
            OnRestartPanel();
            break;
        case IDC_PANEL_INFO_BUTTON:
            OnFullPanelInfo();
            break;
        case IDM_SAVE_MEMORY_LOG:
            SaveMemoryLog();
            break;
        case IDCANCEL:
            // The main window's disconnect: the link is going, so a tip does not keep the
            // window open (Esc and the close box take two steps, OnCancel), and a question or
            // file dialog over the window ends as cancelled, with nothing sent or saved.
            m_tooltip.HideTip();
            CancelOwnedWindows();
            OnCancel();
            break;
        default:
            CCustomDlg::OnCommand(id);
    }
}

void CMonitorDlg::OnCancel() {
    if (m_tooltip.IsVisible()) {
        m_tooltip.HideTip();
        return;
    }
    if (m_infoBox)
        m_infoBox->close();
    if (g_pMonitorWaitDlg && g_pMonitorWaitDlg->m_bCancel)
        WaitBoxCancelled = true;
    else
        SendMessageTo(this, WM_MONITOR_WAIT_CLOSE);
    EndDialog(IDCANCEL);
}

void CMonitorDlg::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (isVisible() && !IsEnded())
        OnCancel();
}
