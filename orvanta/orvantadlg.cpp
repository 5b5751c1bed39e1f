#include "orvanta/orvantadlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/logindlg.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/panelevents.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/resources.h"
#include "orvanta/platform/windowsystem.h"
#include "orvanta/programmodel.h"
#include "orvanta/sharedfonts.h"
#include "orvanta_version.h"

COrvantaDlg* g_pMainDlg = nullptr;

bool PanelConnected() {
    return g_pMainDlg && g_pMainDlg->m_bConnected;
}
CMonitorDlg* g_pMonitorDlg = nullptr;
CConfigModeDlg* ActiveConfigModeDlg = nullptr;

namespace {

BYTE CharsetOfLanguage(unsigned language) {
    switch (language) {
        case 2:
            return 177;
        case 4:
            return 204;
        case 8:
            return 161;
        case 9:
            return 162;
        default:
            return 238;
    }
}

}  // namespace

QString GetVersionTexts(QString* legalText, QString* companyText) {
    if (legalText)
        *legalText = QStringLiteral(ORVANTA_LEGAL_COPYRIGHT);
    if (companyText)
        *companyText = QStringLiteral(ORVANTA_COMPANY_NAME);
    return QStringLiteral(ORVANTA_VERSION_STRING);
}

COrvantaDlg::COrvantaDlg(QWidget* parent) : CDialogEx(parent) {
    // The program's own window: a normal top-level window that is transient for none, which
    // task bars and window switchers list (they leave out dialogs, and a dialog without an
    // owner is made transient for a hidden window of the toolkit). The windows it opens are
    // its dialogs.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kMainClientWidth, kMainClientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window has no push button: Return (a habit after a box just closed) does nothing;
    // Esc or the close box ends the program.
    SetDefaultButton(0);
    m_hIcon = LoadResourceIcon(128);
    m_background = CArtwork(100);
    m_nCharset = CharsetOfLanguage(GetInterfaceLanguage());
    CreateSharedFonts(m_nCharset);
    for (int i = 0; i < kMainButtonCount; ++i)
        m_nButtonState[i] = i == kButtonMonitor || i == kButtonUpgrade ? kButtonOff : kButtonNormal;
    for (int i : kMainButtonTabOrder) {
        AddDrawnButton(MainButtons[i].command, ButtonRect(i),
                       InterfaceText(MainButtons[i].hoverText));
        EnableDrawnButton(MainButtons[i].command, m_nButtonState[i] != kButtonOff);
    }
    g_pMainDlg = this;
}

COrvantaDlg::~COrvantaDlg() {
    DestroyWindow();
    SetPanelEventWindow(nullptr);
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
}

int COrvantaDlg::UserMode() const {
    const int row = m_nUserType >= 0 && m_nUserType < kLoginUserTypeCount ? m_nUserType : 0;
    return LoginUserTypes[row].mode;
}

BOOL COrvantaDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    setWindowIcon(m_hIcon);
    SetWindowText(QStringLiteral("Orvanta ver. %1").arg(GetVersionTexts(nullptr, nullptr)));
    ResetProgramModel(int(GetInterfaceLanguage()));
    for (int i = 0; i < kMainButtonCount; ++i) {
        for (int look = 0; look < 3; ++look)
            m_buttonImages[i][look] = CArtwork(MainButtons[i].images[look]);
        m_rcButtons[i] = ButtonRect(i);
        m_rcHoverText[i] = HoverTextRect(i);
    }
    RestorePosition();
    SetPanelEventWindow(this);
    Link().SetCallbackFunction(&OnPanelEvent);
    PostCommand(this, IDC_STARTUP_LOGIN);
    return TRUE;
}

void COrvantaDlg::RestorePosition() {
    if (!WindowPlacesReported())
        return;  // the window system places the window, and keeps the place to itself
    const int x = GetProfileInt(kProfileSection, QStringLiteral("Position X"), -1);
    const int y = GetProfileInt(kProfileSection, QStringLiteral("Position Y"), -1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->virtualGeometry() : QRect(0, 0, 0, 0);
    if (x < 0 || y < 0 || x > desk.width() || y > desk.height()) {
        CenterWindow();
    } else {
        // A place saved on a larger screen may leave the buttons off this one.
        move(x, y);
        KeepOnScreen();
    }
}

void COrvantaDlg::OnMove(const QPoint& topLeft) {
    // Only the user's place is saved: not the placement at the showing, nor a parked or hidden
    // window's place, nor one the window system does not report (the last one known stays).
    if (MoveIsTheUsers() && !m_bParked && WindowPlacesReported()) {
        WriteProfileInt(kProfileSection, QStringLiteral("Position X"), topLeft.x());
        WriteProfileInt(kProfileSection, QStringLiteral("Position Y"), topLeft.y());
    }
}

void COrvantaDlg::Park() {
    m_bParked = true;
    // Hiding the window forgets that the keys moved its focus.
    m_bParkedWithKeyboardFocus = testAttribute(Qt::WA_KeyboardFocusChange);
    hide();
}

void COrvantaDlg::Unpark() {
    RestorePosition();
    // A window closed while the child ran stays hidden.
    if (!IsEnded()) {
        ShowPlaced();
        raise();
        // Back on the button that opened the child, the keys show where they are, and Space
        // or Enter presses it again.
        if (m_bParkedWithKeyboardFocus) {
            setAttribute(Qt::WA_KeyboardFocusChange);
            OnSetCursor();
            update();
        }
    }
    m_bParked = false;
}

BOOL COrvantaDlg::OnSetCursor() {
    UpdateButtons(mapFromGlobal(QCursor::pos()));
    return TRUE;
}

void COrvantaDlg::OnMouseMove(const QPoint& point) {
    UpdateButtons(point);
}

void COrvantaDlg::OnMouseLeave() {
    UpdateButtons(QPoint(-1, -1));
}

void COrvantaDlg::OnDrawnButtonFocus(int, bool) {
    OnSetCursor();
}

void COrvantaDlg::OnDrawnButtonPressed(int command) {
    PressButton(MainButtonOfCommand(command));
}

void COrvantaDlg::UpdateButtons(const QPoint& cursor) {
    // A button switched off passes the focus on, which comes back here.
    if (m_bUpdatingButtons)
        return;
    m_bUpdatingButtons = true;
    const bool enabled = IsWindowEnabled();
    const int pointed = enabled ? MainButtonAt(cursor.x(), cursor.y()) : -1;
    // With the pointer on no button, the one the keys are on is hot and shows its text.
    const int hover =
        pointed >= 0 || !enabled ? pointed : MainButtonOfCommand(KeyboardFocusedButton());
    bool changed = false;
    for (int i = 0; i < kMainButtonCount; ++i) {
        const int state = MainButtonState(i, m_bConnected, m_bLimitedAccess, UserMode(), hover);
        EnableDrawnButton(MainButtons[i].command, state != kButtonOff);
        if (state == m_nButtonState[i])
            continue;
        m_nButtonState[i] = state;
        update(m_rcButtons[i].ToQRect());
        update(m_rcHoverText[i].ToQRect());
        changed = true;
    }
    QString text;
    if (hover == kButtonConnect && m_bConnected)
        text = InterfaceText(kDisconnectHoverText);
    else if (hover >= 0)
        text = InterfaceText(MainButtons[hover].hoverText);
    if (text != m_strHoverText) {
        m_strHoverText = text;
        if (hover >= 0)
            update(m_rcHoverText[hover].ToQRect());
        changed = true;
    }
    if (changed && isVisible())
        repaint();
    const bool active = pointed >= 0 && m_nButtonState[pointed] != kButtonOff;
    setCursor(active ? m_hCursorHand : m_hCursorArrow);
    m_bUpdatingButtons = false;
}

void COrvantaDlg::OnPaint(QPainter& painter) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, kMainClientWidth, kMainClientHeight), m_background.For(painter));
    for (int i = 0; i < kMainButtonCount; ++i) {
        painter.drawImage(m_rcButtons[i].ToQRect(),
                          m_buttonImages[i][m_nButtonState[i]].For(painter));
        if (m_nButtonState[i] == kButtonHot)
            DrawHoverText(painter, i);
    }
}

void COrvantaDlg::DrawHoverText(QPainter& painter, int index) {
    const CRect rc = m_rcHoverText[index];
    painter.save();
    painter.setFont(GetSharedFont(SharedFont::Bold16));
    painter.setClipRect(rc.ToQRect());
    const QFontMetrics fm(painter.font());
    const int top = rc.top + (rc.Height() - fm.height()) / 2;
    const int flags =
        (IsSmallButton(index) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine;
    const QRect place(rc.left, top, rc.Width(), fm.height());
    painter.setPen(ToQColor(0xA00000));
    painter.drawText(place.translated(1, 1), flags, m_strHoverText);
    painter.setPen(ToQColor(0xFFD0C0));
    painter.drawText(place, flags, m_strHoverText);
    painter.restore();
}

void COrvantaDlg::OnLButtonUp(const QPoint& point) {
    PressButton(MainButtonAt(point.x(), point.y()));
}

void COrvantaDlg::PressButton(int i) {
    // While the link is busy its road is not finished: no button may start another.
    if (i >= 0 && m_nButtonState[i] != kButtonOff && !m_bLinkBusy)
        PostCommand(this, MainButtons[i].command);
}

void COrvantaDlg::OnCommand(int id) {
    if (m_bLinkBusy) {
        // ConnectToCP, DisconnectCP and the upgrades dispatch events while they wait: a
        // disconnect asked for meanwhile (a lost link) runs after them, everything else is
        // refused.
        if (id == IDC_CONNECT)
            m_bDisconnectPending = true;
        return;
    }
    if (id >= IDC_UPGRADE_FIRST && id <= IDC_UPGRADE_LAST) {
        OnUpgrade(UINT(id));
        return;
    }
    switch (id) {
        case IDC_CONNECT:
            OnConnect();
            break;
        case IDC_MONITOR:
            OnMonitor();
            break;
        case IDC_CONFIG:
            OnConfig();
            break;
        case IDC_CHANGE_USER:
            LogIn(FALSE);
            break;
        case IDC_STARTUP_LOGIN:
            LogIn(TRUE);
            break;
        case IDC_UPGRADE:
            OnUpgradeMenu();
            break;
        case IDC_ABOUT:
            OnAbout();
            break;
        case IDC_OPTIONS:
            OnOptions();
            break;
        case IDCANCEL:
            // The windows on top close first.
            if (g_pMonitorDlg)
                SendCommand(g_pMonitorDlg, IDCANCEL);
            if (ActiveConfigModeDlg)
                SendCommand(ActiveConfigModeDlg, IDCANCEL);
            OnCancel();
            break;
        default:
            CDialogEx::OnCommand(id);
    }
}

void COrvantaDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT COrvantaDlg::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CONFIG_MODE_ENTERED)
        return OnConfigModeEntered(wParam, lParam);
    if (msg == WM_CONFIG_MODE_REFUSED)
        return OnConfigModeRefused(wParam, lParam);
    return CDialogEx::WindowMessage(msg, wParam, lParam);
}

bool COrvantaDlg::DestroyWindow() {
    if (m_bConnected)
        OnConnect();
    return CDialogEx::DestroyWindow();
}

void COrvantaDlg::OnMonitor() {
    if (!m_bConnected || m_bLimitedAccess)
        return;
    CMonitorDlg monitor(this);
    g_pMonitorDlg = &monitor;
    Park();
    monitor.DoModal();
    Unpark();
    g_pMonitorDlg = nullptr;
}


void COrvantaDlg::OnOptions() {
    CPropertiesDlg dlg(this);
    dlg.DoModal();
}

bool COrvantaDlg::event(QEvent* e) {
    if (e->type() == PanelEventMessage::Type()) {
        OnPanelEventRecord(static_cast<PanelEventMessage*>(e)->record);
        return true;
    }
    return CDialogEx::event(e);
}
