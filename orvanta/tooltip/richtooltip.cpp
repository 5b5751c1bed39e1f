// The tooltip object: defaults, creation of the tip window, destruction and the settings.
#include "orvanta/tooltip/richtooltip.h"
#include "orvanta/tooltip/tipdesktop.h"

#include <QApplication>

namespace {

// The tip's texts are drawn in their markup's colours, black where it names none, so its fill
// and border are the pale info colour and the black text that go with them, whatever the
// desktop's palette.
COLORREF InfoBackground() {
    // COLORREF keeps blue in its high byte and red in its low one, so 0xE1FFFF is red 255, green
    // 255, blue 225.
    return 0xE1FFFF;
}

COLORREF InfoText() {
    return 0x000000;
}

// The one id of the animation timer: Create starts it and SetDelayTime kills or restarts it, so
// both must use this constant.
constexpr int kAnimationTimer = 260;
constexpr int kDefaultAnimationPeriod = 100;

}  // namespace

// These settings hold before any window exists. Create later replaces the sizes and keeps the
// other settings made here or changed since.
CRichToolTip::CRichToolTip() : CDialogEx(nullptr) {
    m_crBegin = m_crMid = m_crEnd = InfoBackground();
    m_borderBrush = QBrush(ToQColor(InfoText()));
    m_nBorderWidth = 1;
    m_nBorderHeight = 1;
    m_bHoverRepaint = TRUE;
    m_pNotifyWnd = nullptr;
    SetDefaultSizes(TRUE);
    m_nDefaultDirection = 16;
    m_nDefaultBehaviour = 0;
    m_bDebugMode = FALSE;
    m_drawer.SetMaxWidth(0);
    SetDelayTime(TIPDELAY_INITIAL, 500);
    SetDelayTime(TIPDELAY_AUTOPOP, 5000);
    SetDelayTime(TIPDELAY_FADEIN, 0);
    SetDelayTime(TIPDELAY_FADEOUT, 0);
    SetShadow(6, 6, 50, TRUE, 7, 7);
}

// qApp is null once the application object is gone, hence the test. The filter goes first, so no
// event is relayed to a tooltip whose tools are already being freed.
CRichToolTip::~CRichToolTip() {
    if (qApp)
        qApp->removeEventFilter(this);
    FreeTipObjects();
    RemoveAllTools();
}

// Fails without side effects when there is no owner or the window already exists. The window flags
// and attributes are set before CreateModeless, and the event filter goes in last, when the sizes,
// the drawer's target and the timer are ready.
BOOL CRichToolTip::Create(QWidget* owner, BOOL balloon) {
    if (!owner || IsWindowCreated())
        return FALSE;
    m_pOwner = owner;
    // A tip window: no frame, above the others, never activated and never given the focus.
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    // An alpha channel where the desktop composites (asked again as each tip shows). Every
    // paint sets every pixel, clear ones included.
    m_bTranslucent = DesktopComposites();
    setAttribute(Qt::WA_TranslucentBackground, m_bTranslucent);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_bTranslucent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setGeometry(0, 0, 1, 1);
    CreateModeless(false);
    // Replaces the whole size table, so a SetSize made before Create is lost.
    SetDefaultSizes(balloon);
    // The drawer reports through a window message, which comes back to this object in
    // WindowMessage.
    m_drawer.SetRepaintTarget(
        [this](unsigned msg, intptr_t wParam, intptr_t lParam) {
            SendMessageTo(this, msg, WPARAM(wParam), LPARAM(lParam));
        },
        WM_DRAWER_REPAINT, 0);
    SetTimer(kAnimationTimer, kDefaultAnimationPeriod);
    if (m_bRightToLeft)
        m_drawer.SetRightToLeft(true);
    qApp->installEventFilter(this);
    return TRUE;
}

// The tip is hidden and the timer stopped while the window still exists; a delay of 0 only kills
// the timer.
bool CRichToolTip::DestroyWindow() {
    HideTipNow();
    SetDelayTime(TIPDELAY_ANIMATION, 0);
    qApp->removeEventFilter(this);
    return CDialogEx::DestroyWindow();
}

// A tip in TIPSTATE_HIDING already counts as not visible.
BOOL CRichToolTip::IsVisible() const {
    return m_nState == TIPSTATE_FADINGIN || m_nState == TIPSTATE_SHOWN;
}

LRESULT CRichToolTip::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWER_REPAINT) {
        // The hovered link changed: the tip is repainted fully opaque.
        if (m_bHoverRepaint)
            PaintTip(nullptr, 0);
        // The message is consumed even when hover repainting is off.
        return TRUE;
    }
    return CDialogEx::WindowMessage(msg, wParam, lParam);
}

void CRichToolTip::SetLinkCallback(CDialogEx* wnd, UINT msg, LPARAM lParam) {
    if (!wnd) {
        m_drawer.SetLinkTarget({}, 0, 0);
        return;
    }
    // The QPointer turns null when the window dies, so the stored callback never holds a dangling
    // pointer.
    const QPointer<CDialogEx> target(wnd);
    m_drawer.SetLinkTarget(
        [target](unsigned m, intptr_t wParam, intptr_t l) {
            SendMessageTo(target.data(), m, WPARAM(wParam), LPARAM(l));
        },
        msg, lParam);
}

// Only the animation type touches a timer here; the others just store a value.
void CRichToolTip::SetDelayTime(UINT type, UINT ms) {
    switch (type) {
        case TIPDELAY_AUTOPOP:
            m_nAutoPopDelay = ms;
            break;
        case TIPDELAY_INITIAL:
            m_nInitialDelay = ms;
            break;
        case TIPDELAY_FADEIN:
            m_nFadeInStep = ms;
            break;
        case TIPDELAY_FADEOUT:
            m_nFadeOutStep = ms;
            break;
        case TIPDELAY_ANIMATION:
            // Killed first, so 0 leaves the animation stopped. Before Create a period is dropped,
            // not remembered: Create starts with its default of 100.
            KillTimer(kAnimationTimer);
            if (ms != 0 && IsWindowCreated())
                SetTimer(kAnimationTimer, int(std::min<UINT>(ms, 0x7FFFFFFF)));
            break;
        default:
            break;
    }
}

// The animation period is not stored, so asking for it gives 0, as for an unknown type.
UINT CRichToolTip::GetDelayTime(UINT type) const {
    switch (type) {
        case TIPDELAY_AUTOPOP:
            return m_nAutoPopDelay;
        case TIPDELAY_INITIAL:
            return m_nInitialDelay;
        case TIPDELAY_FADEIN:
            return m_nFadeInStep;
        case TIPDELAY_FADEOUT:
            return m_nFadeOutStep;
        default:
            return 0;
    }
}

void CRichToolTip::SetImageList(int bitmapId, int cx, int cy, int count, COLORREF mask) {
    m_drawer.SetImageList(bitmapId, cx, cy, count, mask);
}

void CRichToolTip::SetImageList(const QImage& bitmap, int cx, int cy, int count, COLORREF mask) {
    m_drawer.SetImageList(bitmap, cx, cy, count, mask);
}

void CRichToolTip::SetShadow(int offsetX, int offsetY, BYTE darkness, BOOL gradient, int depthX,
                             int depthY) {
    m_nShadowOffsetX = offsetX;
    m_nShadowOffsetY = offsetY;
    // Darkness above 100 is clamped, so 150 becomes 100.
    m_nShadowDarkness = std::min<BYTE>(darkness, 100);
    m_bShadowGradient = gradient;
    m_nShadowDepthX = depthX;
    m_nShadowDepthY = depthY;
}

void CRichToolTip::SetCharset(BYTE charset) {
    m_drawer.SetCharset(charset);
    // Any other charset switches right-to-left off again.
    m_bRightToLeft = charset == 177;  // HEBREW_CHARSET
    m_drawer.SetRightToLeft(m_bRightToLeft);
}

void CRichToolTip::SetBackground(COLORREF color) {
    SetBackground(color, color, color);
}

void CRichToolTip::SetBackground(COLORREF begin, COLORREF end) {
    // The first colour also serves as the middle one, so only the end differs.
    SetBackground(begin, begin, end);
}

void CRichToolTip::SetBackground(COLORREF begin, COLORREF mid, COLORREF end) {
    m_crBegin = begin;
    m_crMid = mid;
    m_crEnd = end;
}

void CRichToolTip::SetBackgroundEffect(int effect, BYTE granularity) {
    m_nDefaultEffect = effect;
    m_nDefaultGranularity = granularity;
}

void CRichToolTip::SetBorder(COLORREF color, int width, int height) {
    SetBorder(QBrush(ToQColor(color)), width, height);
}

void CRichToolTip::SetBorder(const QBrush& brush, int width, int height) {
    // The old border goes first, so an empty brush or a zero width or height leaves no border at
    // all.
    RemoveBorder();
    if (brush.style() == Qt::NoBrush || width == 0 || height == 0)
        return;
    m_borderBrush = brush;
    m_nBorderWidth = width;
    m_nBorderHeight = height;
}

void CRichToolTip::RemoveBorder() {
    m_borderBrush = QBrush();
    m_nBorderWidth = 0;
    m_nBorderHeight = 0;
}

void CRichToolTip::SetTransparency(BYTE percent) {
    // A value above 100 is ignored, not clamped: 150 keeps the former setting.
    if (percent <= 100)
        m_nDefaultTransparency = percent;
}

void CRichToolTip::SetSize(int index, int value) {
    if (index >= 0 && index < TIPSIZE_COUNT)
        m_sizes[size_t(index)] = value;
}

int CRichToolTip::GetSize(int index) const {
    // An index out of range gives 0, which looks the same as a stored 0.
    return index >= 0 && index < TIPSIZE_COUNT ? m_sizes[size_t(index)] : 0;
}

void CRichToolTip::SetDefaultSizes(BOOL balloon) {
    m_sizes = balloon ? kBalloonTipSizes : kPlainTipSizes;
}

void CRichToolTip::SetNotify(BOOL on) {
    // Gives null when the owner is not a CDialogEx or Create has not yet set it, so call this
    // after Create. It also overwrites a window given to SetNotifyWindow.
    m_pNotifyWnd = on ? qobject_cast<CDialogEx*>(m_pOwner.data()) : nullptr;
}
