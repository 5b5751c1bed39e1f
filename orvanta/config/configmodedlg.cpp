// The configuration-mode dialog itself: construction, initialisation, placement and layout,
// its messages and keys, and closing.

#include "orvanta/config/configmodedlg.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QToolTip>

#include "orvanta/config/configitemtable.h"
#include "orvanta/configfile/saveconfigfile.h"
#include "orvanta/configfile/sendconfig.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/resources.h"
#include "orvanta/platform/windowsystem.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/uiservices.h"

BYTE ConfigModified = 0;
BYTE DeviceListChanged[kDeviceListCount] = {};

namespace {

constexpr int kResourceWidth = 833;
constexpr int kResourceHeight = 600;
constexpr int kMaxMinWidth = 833;
constexpr int kMaxMinHeight = 810;
constexpr unsigned kHebrew = 2;
constexpr int kRedrawTimer = 1;
constexpr int kRedrawMs = 15;
const QString kPositionX = QStringLiteral("Config Position X");
const QString kPositionY = QStringLiteral("Config Position Y");
const QString kSizeX = QStringLiteral("Config Size X");
const QString kSizeY = QStringLiteral("Config Size Y");

// The owner-drawn page title (control 1020): the dialog paints it and gives its tip.
class TitleControl : public QWidget {
public:
    TitleControl(std::function<void(QPainter&, const CRect&)> draw,
                 std::function<QString(const CRect&, const QPaintDevice*)> tip)
        : m_draw(std::move(draw)), m_tip(std::move(tip)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_draw(p, Place());
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::ToolTip)
            return QWidget::event(e);
        if (const QString tip = m_tip(Place(), this); !tip.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this);
        else
            QToolTip::hideText();
        return true;
    }

private:
    CRect Place() const { return CRect(0, 0, width(), height()); }

    std::function<void(QPainter&, const CRect&)> m_draw;
    std::function<QString(const CRect&, const QPaintDevice*)> m_tip;
};

// The texts of the buttons' tips, from the left.
constexpr int kConfigButtonTipTexts[kConfigButtonCount] = {95, 96, 97, 104};

QRect AvailableScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect VirtualScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

CConfigModeDlg::CConfigModeDlg(QWidget* parent) : CCustomDlg(132, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Configuration mode"));
    SetDialogFont(QStringLiteral("Arial"), 16);
    resize(kResourceWidth, kResourceHeight);
    m_logoImage = CArtwork(124);
    m_buttonImages = CArtwork(125);
    m_sideBar.SetDlgCtrlID(IDC_CONFIG_SIDEBAR);
    AddControlPixels(IDC_CONFIG_SIDEBAR, &m_sideBar, CRect(0, 120, 250, 400));
    m_title = new TitleControl(
        [this](QPainter& p, const CRect& r) { DrawTitle(p, r); },
        [this](const CRect& r, const QPaintDevice* device) { return TitleTip(r, device); });
    AddControlPixels(IDC_CONFIG_TITLE, m_title, CRect(270, 0, 600, 40));
    ConfigModified = 0;
}

CConfigModeDlg::~CConfigModeDlg() {
    // The tip goes before the windows it watches.
    m_buttonTips.DestroyWindow();
}

BOOL CConfigModeDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    const QRect screen = AvailableScreen();
    m_minTrackSize = QSize(std::min(screen.width() - 40, kMaxMinWidth),
                           std::min(screen.height() - 40, kMaxMinHeight));
    setMinimumSize(m_minTrackSize);
    if (g_pMainDlg)
        setWindowIcon(g_pMainDlg->m_hIcon);
    m_table.Create(IDC_CONFIG_TABLE, this, CRect(110, 20, 200, 200),
                   GetInterfaceLanguage() == kHebrew);
    AddButtonHolders();
    SetUpButtonTips();
    m_sideBar.SetFonts(GetSharedFont(SharedFont::Bold16), GetSharedFont(SharedFont::Normal14));
    PlaceWindow();
    OnSize(kConfigInitialLayout, width(), height());
    FillSideBar();
    UpdateTitle();
    m_sideBar.ExpandGroup(0);
    ShowItemPage(0, 0, FALSE);
    for (BYTE& changed : DeviceListChanged) changed = 0;
    return TRUE;
}

// After the side bar and the table, the keys go to the buttons from the left.
void CConfigModeDlg::AddButtonHolders() {
    for (int i = 0; i < kConfigButtonCount; ++i)
        if (!GetDlgItem(kConfigButtonCommands[i]))
            AddDrawnButton(kConfigButtonCommands[i], m_buttonRects[i],
                           InterfaceText(kConfigButtonTipTexts[i]));
}

void CConfigModeDlg::SetUpButtonTips() {
    m_buttonTips.Create(this, TRUE);
    m_buttonTips.SetDelayTime(2, 20000);
    m_buttonTips.SetDefaultBehaviour(12);
    m_buttonTips.SetShadow(3, 3, 50, TRUE, 5, 5);
    m_buttonTips.SetCharset(TooltipCharset(GetInterfaceLanguage()));
}

// The stored place and size, held to the screen; both coordinates negative: maximized.
void CConfigModeDlg::PlaceWindow() {
    const QRect frame = frameGeometry();
    int x = GetProfileInt(kProfileSection, kPositionX, frame.x() + 1);
    int y = GetProfileInt(kProfileSection, kPositionY, frame.y() + 1);
    int cx = GetProfileInt(kProfileSection, kSizeX, width() + 1);
    int cy = GetProfileInt(kProfileSection, kSizeY, height() + 1);
    cx = std::max(cx, m_minTrackSize.width());
    cy = std::max(cy, m_minTrackSize.height());
    if (x < 0 && y < 0) {
        resize(cx, cy);
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // Where the window system keeps places to itself only the size is asked for, fitted to the
    // screen from its corner.
    const bool placed = WindowPlacesReported();
    x = placed ? std::max(x, 0) : 0;
    y = placed ? std::max(y, 0) : 0;
    const QRect virt = VirtualScreen();
    const auto fit = [](int& pos, int& size, int screen, int minimum) {
        if (pos + size > screen) {
            size = screen - pos;
            if (size < minimum) {
                size = minimum;
                pos = screen - minimum;
            }
        }
    };
    fit(x, cx, virt.width(), m_minTrackSize.width());
    fit(y, cy, virt.height(), m_minTrackSize.height());
    resize(cx, cy);
    if (!placed)
        return;
    move(x, y);
    // The virtual screen's size does not tell where its screens and panels are.
    KeepOnScreen();
}

void CConfigModeDlg::FillSideBar() {
    for (int s = 0; ConfigItemTable[s]; ++s) {
        const CFG_SECTION* section = ConfigItemTable[s];
        m_sideBar.AddGroup(section->name, section->icon);
        for (int p = 0; section->pages[p]; ++p)
            if (ShowItemPage(s, p, TRUE))
                m_sideBar.AddItem(s, section->pages[p]->name, section->pages[p]);
    }
}

void CConfigModeDlg::resizeEvent(QResizeEvent* e) {
    CCustomDlg::resizeEvent(e);
    OnSize(isMaximized() ? 2 : 0, e->size().width(), e->size().height());
}

void CConfigModeDlg::OnSize(int type, int cx, int cy) {
    for (int i = 0; i < kConfigButtonCount; ++i) {
        m_buttonRects[i] =
            CRect(cx - (4 - i) * 45, 0, cx - (4 - i) * 45 + kConfigButtonSize, kConfigButtonSize);
        MoveDrawnButton(kConfigButtonCommands[i], m_buttonRects[i]);
    }
    if (!m_table.parentWidget())
        return;
    RegisterButtonTips();
    MoveControl(IDC_CONFIG_SIDEBAR, CRect(0, 120, 250, 120 + std::max(0, cy - 115)));
    MoveControl(IDC_CONFIG_TITLE, CRect(270, 0, 270 + std::max(0, cx - 500), 40));
    m_table.MoveWindow(260, 40, std::max(0, cx - 265), std::max(0, cy - 45), TRUE);
    if (type != kConfigInitialLayout && !m_initializing) {
        WriteProfileInt(kProfileSection, kSizeX, width());
        WriteProfileInt(kProfileSection, kSizeY, height());
    }
    if (type != kConfigInitialLayout)
        m_initializing = 0;
    update();
}

void CConfigModeDlg::RegisterButtonTips() {
    if (!m_buttonTips.IsWindowCreated())
        return;
    for (int i = 0; i < kConfigButtonCount; ++i) {
        m_buttonTips.DelTool(this, UINT(i + 1));
        const QByteArray markup = "<font color=blue size=13pt style=b>" +
                                  QByteArray(GetInterfaceText(kConfigButtonTipTexts[i])) +
                                  "</font>";
        m_buttonTips.AddTool(this, markup, &m_buttonRects[i], UINT(i + 1));
    }
}

void CConfigModeDlg::OnMove(const QPoint& topLeft) {
    // Only the user's place is saved, not the placement at the showing; nor is a place the
    // window system does not report: the last one known stays.
    if (!m_initializing && MoveIsTheUsers() && !isMaximized() && WindowPlacesReported()) {
        WriteProfileInt(kProfileSection, kPositionX, topLeft.x());
        WriteProfileInt(kProfileSection, kPositionY, topLeft.y());
    }
    if (isMaximized() && !m_initializing) {
        // A maximized window opens maximized again.
        WriteProfileInt(kProfileSection, kPositionX, -1);
        WriteProfileInt(kProfileSection, kPositionY, -1);
    }
    SetTimer(kRedrawTimer, kRedrawMs);
}

void CConfigModeDlg::OnTimer(int id) {
    if (id != kRedrawTimer)
        return;
    KillTimer(kRedrawTimer);
    repaint();
}

void CConfigModeDlg::UpdateTitle() {
    QString from = m_filePath;
    if (from.isEmpty())
        from = InterfaceText(PanelConnected() ? 140 : 95);
    setWindowTitle(InterfaceText(132) + QStringLiteral(" - ") + from);
}

void CConfigModeDlg::SetPageTitle(const QByteArray& title) {
    m_pageTitle = title;
    if (m_title)
        m_title->update();
}

LRESULT CConfigModeDlg::OnNotify(const NMHDR* hdr) {
    if (!hdr)
        return 0;
    if (hdr->hwndFrom == &m_sideBar && hdr->code == SBN_ITEMSELECTED) {
        ShowItemPage(int(hdr->idFrom >> 16), int(hdr->idFrom & 0xFFFF), FALSE);
        return 1;
    }
    if (hdr->hwndFrom != &m_table)
        return 0;
    LRESULT result = 0;
    if (hdr->code == STN_CELLCHANGED)
        OnCellChanged(hdr, &result);
    else if (hdr->code == STN_CELLDELETE)
        OnCellClear(hdr, &result);
    return result;
}

LRESULT CConfigModeDlg::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SMARTTABLE_GETTIP)
        return OnCellToolTip(wParam, lParam);
    return CCustomDlg::WindowMessage(msg, wParam, lParam);
}

void CConfigModeDlg::OnCommand(int id) {
    switch (id) {
        case ID_FILE_NEW:
            OnFileNew();
            return;
        case ID_FILE_OPEN:
            OnFileOpen();
            return;
        case ID_FILE_SAVE:
            OnFileSave();
            return;
        case IDC_SEND_CONFIG:
            OnSendConfig();
            return;
        default:
            CCustomDlg::OnCommand(id);
    }
}

ConfigSend CConfigModeDlg::OnSendConfig() {
    return SendConfigToPanel(this);
}

bool CConfigModeDlg::OfferToSaveUnsentEdits() {
    if (m_configSent || IsEnded())
        return true;
    m_bKeptAfterDisconnect = !OfferToSaveConfigFile(this);
    return !m_bKeptAfterDisconnect;
}

void CConfigModeDlg::OnOK() {
    if (m_table.IsEditing())
        m_table.CommitEdit();
    else
        m_table.BeginEdit(nullptr, nullptr);
}

void CConfigModeDlg::EndWithProgram() {
    if (IsEnded())
        return;
    if (m_table.IsEditing())
        m_table.CloseEditor();
    CancelOwnedWindows();
    if (PanelConnected() && !m_bKeptAfterDisconnect)
        Link().ExitConfigMode();
    m_buttonTips.HideTip();
    EndDialog(IDCANCEL);
}

void CConfigModeDlg::OnCancel() {
    // What was typed into an open cell counts as an edit, stored as Enter stores it (Esc in
    // the cell has dropped it already). A value the store refused opens the cell again, and
    // the dialog stays on it.
    if (m_table.IsEditing()) {
        m_table.CommitEdit(CSmartTable::CellNotice::kSent);
        if (m_table.IsEditing())
            return;
    }
    // A second call (the send closing the dialog from inside the first, or the main
    // window's disconnect after it) finds the dialog ended or closing.
    if (IsEnded() || m_closing)
        return;
    m_closing = true;
    // A question about the unsent edits closed without an answer leaves the dialog open on
    // them; the next close asks again. Without the link the question is whether to save them.
    // A send the panel did not take while the link stays decides nothing either: the edits
    // stay in the dialog and the next close offers the send again. A send whose failure ended
    // the link has had the disconnect's question to save them.
    // Without a panel the close offers to save what changed since the last Open, New or Save:
    // a connect reads the panel's configuration over it, and the program's end drops it,
    // neither asking.
    bool answered;
    if (m_bKeptAfterDisconnect) {
        answered = OfferToSaveUnsentEdits();
    } else if (!PanelConnected()) {
        answered = !ConfigModified || OfferToSaveConfigFile(this);
    } else if (m_configSent) {
        answered = true;
    } else {
        const ConfigSend sent = OnSendConfig();
        answered = sent != ConfigSend::kUnanswered && !(sent == ConfigSend::kFailed && PanelConnected());
    }
    // A send that lost the link may have kept the dialog open as well.
    if (answered && !m_bKeptAfterDisconnect && !IsEnded()) {
        if (PanelConnected())
            Link().ExitConfigMode();
        m_buttonTips.HideTip();
        EndDialog(IDCANCEL);
    }
    m_closing = false;
}
