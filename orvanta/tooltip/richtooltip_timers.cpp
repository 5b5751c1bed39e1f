// Showing and hiding: the queue of the next tip, the five timers, the four states and fades.
#include <QCursor>
#include <climits>

#include "orvanta/tooltip/richtooltip.h"

namespace {

// OnTimer dispatches on these ids. Those from kShowTimer to kFadeOutTimer must stay consecutive,
// because HideTipNow stops them by counting from the first to the last; kAnimationTimer lies
// outside that loop.
constexpr int kShowTimer = 256;
constexpr int kHideTimer = 257;
constexpr int kFadeInTimer = 258;
constexpr int kFadeOutTimer = 259;
constexpr int kAnimationTimer = 260;
constexpr int kFadeStep = 20;  // percent of transparency per fade step
// Room of the shadow below and right of a hidden tip that the owner repaints.
constexpr int kShadowRoom = 30;
constexpr int kAtPointIcon = 1;  // drawer id of the picture of a tip at a point

// Caps the period at INT_MAX, as a larger UINT would not fit the int.
int Period(UINT ms) {
    return int(std::min<UINT>(ms, INT_MAX));
}

}  // namespace

// Changes the caller's record: the mask is cut to the behaviour, so FillDefaults later overwrites
// styles, effect, colours, direction and transparency with the defaults. A null point leaves the
// current tip as it is.
void CRichToolTip::ShowTipAtPoint(const QPoint* point, tagRICHTOOLTIP_INFO& info) {
    if (!point)
        return;
    m_ptLastMouse = *point;
    info.behaviour = m_nDefaultBehaviour | TIPB_NO_AUTOPOP;
    info.mask = TIPM_BEHAVIOUR;
    QueueTip(nullptr, info, FALSE, 1);
}

void CRichToolTip::ShowTipAtPoint(const QPoint* point, const QByteArray& text, const QImage& icon) {
    tagRICHTOOLTIP_INFO info;
    info.text = text;
    if (!icon.isNull()) {
        // The picture goes to the drawer by id; the markup names only that id.
        m_drawer.SetHandleImage(kAtPointIcon, icon);
        info.text = "<table><tr><td><icon handle=" + QByteArray::number(kAtPointIcon) +
                    "></td><td>" + text + "</td></tr></table>";
    }
    ShowTipAtPoint(point, info);
}

// For an unknown tool the text is empty: the current tip is still hidden, but DisplayTip then
// shows no window.
void CRichToolTip::ShowToolAtPoint(const QPoint* point, QWidget* wnd, UINT id) {
    tagRICHTOOLTIP_INFO tool;
    const bool known = GetToolInfo(tool, wnd, id);
    ShowTipAtPoint(point, known ? tool.text : QByteArray());
    // Set only after the call, since QueueTip resets the followed tool to its own null window.
    // From here on FollowToolText can match this tool.
    if (point && known) {
        m_pFollowedWnd = wnd;
        m_followedRect = tool.rect;
    }
}

void CRichToolTip::ShowTipAtPoint(const QPoint* point, UINT textId, const QImage& icon) {
    ShowTipAtPoint(point, CRichHtmlDrawer::LoadStringResource(int(textId)), icon);
}

void CRichToolTip::ShowTipAtPoint(const QPoint* point, const QByteArray& text, UINT iconId,
                                  const QSize* size) {
    // Without a size the markup carries width=-1 and height=-1, the values of a default QSize.
    const QSize s = size ? *size : QSize();
    ShowTipAtPoint(point, "<table><tr><td><icon idres=" + QByteArray::number(iconId) +
                              " width=" + QByteArray::number(s.width()) +
                              " height=" + QByteArray::number(s.height()) + "></td><td>" + text +
                              "</td></tr></table>");
}

void CRichToolTip::ShowTipAtPoint(const QPoint* point, UINT textId, UINT iconId,
                                  const QSize* size) {
    ShowTipAtPoint(point, CRichHtmlDrawer::LoadStringResource(int(textId)), iconId, size);
}

void CRichToolTip::QueueTip(QWidget* toolWindow, const tagRICHTOOLTIP_INFO& record, BOOL useDelay,
                            int atPoint) {
    // Cleared before HideTip, which may run the whole hide within the call and would otherwise
    // start the show queued earlier.
    m_bPendingShow = FALSE;
    if (m_nState == TIPSTATE_FADINGIN || m_nState == TIPSTATE_SHOWN)
        HideTip();
    // Assigned after HideTip, because a hide that ends at once zeroes m_nNextAtPoint.
    m_nNextAtPoint = atPoint;
    m_pNextToolWnd = toolWindow;
    m_nextTool = record;
    // A tool's tip follows the tool's text; a tip at a point or of the debug mode has its own.
    m_pFollowedWnd = m_bDebugMode ? nullptr : toolWindow;
    m_followedRect = record.rect;
    if (m_nState != TIPSTATE_HIDDEN) {
        // A hide with fade-out still runs; its end starts the show.
        m_bPendingShow = TRUE;
        m_bPendingUsesDelay = useDelay && m_nInitialDelay != 0;
        return;
    }
    if (useDelay && m_nInitialDelay != 0)
        SetTimer(kShowTimer, Period(m_nInitialDelay));
    else
        OnShowTimer();
}

// Does nothing while hidden or already hiding, so a show still waiting on its timer survives; a
// caller that wants it dropped stops kShowTimer too.
void CRichToolTip::HideTip() {
    if (m_nState == TIPSTATE_FADINGIN) {
        KillTimer(kFadeInTimer);
        OnHideTimer();
    } else if (m_nState == TIPSTATE_SHOWN) {
        OnHideTimer();
    }
}

// Clicks, keys, deactivation and destruction: hidden at once, no fade, nothing pending.
void CRichToolTip::HideTipNow() {
    m_nState = TIPSTATE_HIDDEN;
    m_nShownAtPoint = 0;
    m_nNextAtPoint = 0;
    for (int id = kShowTimer; id <= kFadeOutTimer; ++id) KillTimer(id);
    m_bPendingShow = FALSE;
    if (isVisible()) {
        if (m_shownTool.behaviour & TIPB_RESHOW)
            ForgetShownTool();
        hide();
    }
}

void CRichToolTip::RestartAutoPop() {
    if (m_nAutoPopDelay != 0 && !(m_shownTool.behaviour & TIPB_NO_AUTOPOP))
        SetTimer(kHideTimer, Period(m_nAutoPopDelay));
}

void CRichToolTip::OnTimer(int id) {
    switch (id) {
        case kShowTimer:
            OnShowTimer();
            break;
        case kHideTimer:
            OnHideTimer();
            break;
        case kFadeInTimer:
            OnFadeInTimer();
            break;
        case kFadeOutTimer:
            OnFadeOutTimer();
            break;
        case kAnimationTimer:
            OnAnimationTimer();
            break;
        default:
            CDialogEx::OnTimer(id);
            break;
    }
}

void CRichToolTip::OnShowTimer() {
    KillTimer(kShowTimer);
    // A tip at a point uses its stored point, so the comparison below cannot reject it wherever
    // the cursor is.
    const QPoint pt = m_nNextAtPoint ? m_ptLastMouse : QCursor::pos();
    if (pt != m_ptLastMouse) {
        HideTip();  // the cursor moved on without a relayed move
        return;
    }
    if (m_nState != TIPSTATE_HIDDEN)
        return;
    m_nState = TIPSTATE_FADINGIN;
    const QPoint point = m_ptLastMouse;
    // With an empty text no window appears, yet the state still advances; the hide path therefore
    // checks isVisible before it touches the window.
    DisplayTip(&point);
    if (m_bFadeInEnabled && m_nFadeInStep != 0) {
        SetTimer(kFadeInTimer, Period(m_nFadeInStep));
        return;
    }
    m_nState = TIPSTATE_SHOWN;
    // Reads m_nextTool, not m_shownTool as RestartAutoPop does: the first paint, which copies one
    // to the other, may still be due.
    if (m_nAutoPopDelay != 0 && !(m_nextTool.behaviour & TIPB_NO_AUTOPOP))
        SetTimer(kHideTimer, Period(m_nAutoPopDelay));
}

void CRichToolTip::OnHideTimer() {
    KillTimer(kShowTimer);
    KillTimer(kFadeInTimer);
    KillTimer(kHideTimer);
    // A fade-out already running goes on from its present transparency instead of starting over.
    if (m_nState == TIPSTATE_HIDING)
        return;
    m_nState = TIPSTATE_HIDING;
    if (m_bFadeOutEnabled && m_nFadeOutStep != 0) {
        SetTimer(kFadeOutTimer, Period(m_nFadeOutStep));
    } else {
        // At 100 the call below takes its final branch, so the tip is gone before this method
        // returns.
        m_nCurrentTransparency = 100;
        OnFadeOutTimer();
    }
}

void CRichToolTip::OnFadeInTimer() {
    int t = m_nCurrentTransparency <= kFadeStep ? 0 : m_nCurrentTransparency - kFadeStep;
    // The end of the fade and RestartAutoPop both read m_shownTool, so the new record must be in
    // place even if the window has not painted yet.
    if (m_bDisplayPending)
        TakeNextAsShown();
    // For a tip of transparency 30 the steps are 80, 60, 40, then 20 is raised to 30 and the fade
    // ends.
    if (t <= m_shownTool.transparency) {
        t = m_shownTool.transparency;
        KillTimer(kFadeInTimer);
        m_nState = TIPSTATE_SHOWN;
        RestartAutoPop();
    }
    m_nCurrentTransparency = t;
    PaintTip(nullptr, t);
}

// From transparency 30 the steps are 50, 70, 90, then 100, which hides the window instead of
// painting it.
void CRichToolTip::OnFadeOutTimer() {
    const int t =
        m_nCurrentTransparency >= 100 - kFadeStep ? 100 : m_nCurrentTransparency + kFadeStep;
    m_nCurrentTransparency = t;
    if (t < 100) {
        PaintTip(nullptr, t);
        return;
    }
    KillTimer(kFadeOutTimer);
    // Otherwise the tool stays remembered, and moves inside it do not queue its tip again until
    // the cursor has left it.
    if (m_shownTool.behaviour & TIPB_RESHOW)
        ForgetShownTool();
    if (isVisible()) {
        // The owner repaints what the tip and its shadow covered.
        QRect covered = geometry();
        hide();
        if (m_pOwner) {
            covered.moveTopLeft(m_pOwner->mapFromGlobal(covered.topLeft()));
            covered.adjust(0, 0, kShadowRoom, kShadowRoom);
            m_pOwner->repaint(covered);
        }
    }
    // Must precede OnShowTimer, which returns unless the state is hidden.
    m_nState = TIPSTATE_HIDDEN;
    if (m_bPendingShow) {
        m_bPendingShow = FALSE;
        if (m_bPendingUsesDelay)
            SetTimer(kShowTimer, Period(m_nInitialDelay));
        else
            OnShowTimer();
    } else {
        // Lets OnRelayedMouseMove heed the mouse again after a tip at a point.
        m_nShownAtPoint = 0;
        m_nNextAtPoint = 0;
    }
}

void CRichToolTip::OnAnimationTimer() {
    // Animations stand still during fades, as StepAnimations is reached only in the shown state.
    if (isVisible() && m_nState == TIPSTATE_SHOWN && m_drawer.StepAnimations())
        PaintTip(nullptr, m_nCurrentTransparency);
}
