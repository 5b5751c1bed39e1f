// Relayed events: the application event filter, the mouse-move decision, clicks and keys, and
// finding the tool under the cursor.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>

#include "orvanta/tooltip/richtooltip.h"

namespace {

constexpr int kShowTimer = 256;

}  // namespace

bool CRichToolTip::IsRelayed(QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    const QWidget* w = static_cast<QWidget*>(watched);
    return w == this || (m_pOwner && w->window() == m_pOwner.data());
}

bool CRichToolTip::IsInToolBar(QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    const QWidget* w = static_cast<QWidget*>(watched);
    for (const QPointer<QToolBar>& bar : m_toolBars)
        if (bar && (bar == w || bar->isAncestorOf(w)))
            return true;
    return false;
}

bool CRichToolTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
            if (IsRelayed(watched) && (!m_relayFilter || m_relayFilter(watched, event)))
                RelayEvent(watched, event);
            break;
        case QEvent::ToolTip:
            // A registered tool bar shows no tips of its own.
            return IsInToolBar(watched);
        case QEvent::ApplicationDeactivate:
            // The application turning inactive hides the tip at once.
            if (watched == qApp)
                HideTipNow();
            break;
        default:
            break;
    }
    return false;
}

LRESULT CRichToolTip::RelayEvent(QObject*, QEvent* event) {
    if (!IsWindowCreated())
        return 0;
    switch (event->type()) {
        case QEvent::MouseMove:
            OnRelayedMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                OnRelayedLeftPress(mouse->globalPosition().toPoint());
            else
                HideTipNow();
            break;
        }
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
            HideTipNow();
            break;
        default:  // button releases and everything else
            break;
    }
    return 0;
}

// A left press over the tip activates the link there (its receiver runs before the press
// returns); the tip then hides at once in every case.
void CRichToolTip::OnRelayedLeftPress(QPoint screenPoint) {
    if (IsCursorOverTip()) {
        const QPointer<CRichToolTip> alive(this);
        m_drawer.ClickAt(mapFromGlobal(screenPoint));
        if (!alive)
            return;
    }
    HideTipNow();
}

void CRichToolTip::OnRelayedMouseMove(QPoint pt) {
    // The cursor over the tip: a hand over a link (the drawer repaints the hovered link), else
    // the arrow.
    if (IsCursorOverTip() && !m_drawer.TrackHover(mapFromGlobal(QCursor::pos()), this))
        setCursor(Qt::ArrowCursor);
    if (m_nShownAtPoint == 1 || m_nNextAtPoint == 1)
        return;  // a tip at a point ignores the mouse until it is hidden
    if (pt == m_ptLastMouse || !m_pOwner)
        return;
    m_ptLastMouse = pt;
    const QPoint p = m_pOwner->mapFromGlobal(pt);
    if (m_bDebugMode) {
        tagRICHTOOLTIP_INFO record;
        record.text = BuildDebugText(p);
        m_pShownToolWnd = nullptr;  // every move queues it again
        QueueTip(m_pOwner, record, TRUE, 0);
        return;
    }
    if (IsCursorOverTip() && !(m_shownTool.behaviour & TIPB_FOLLOW_MOUSE)) {
        if (m_shownTool.behaviour & TIPB_KEEP_OVER_TIP)
            RestartAutoPop();
        else
            HideTip();
        return;
    }
    OnMoveOverTools(pt, p);
}

// The move decision over the owner's tools: leaving them hides, a new tool is queued, and the
// shown tool's behaviour decides a move inside it.
void CRichToolTip::OnMoveOverTools(QPoint pt, QPoint ownerPoint) {
    tagRICHTOOLTIP_INFO record;
    QWidget* w = FindToolBarButton(pt, record);
    if (!w)
        w = FindToolAt(ownerPoint, record, TRUE);
    if (!w) {
        ForgetShownTool();
        KillTimer(kShowTimer);
        HideTip();
        return;
    }
    if (w != m_pShownToolWnd.data() || record.rect != m_shownTool.rect) {
        QueueTip(w, record, TRUE, 0);
        return;
    }
    const UINT behaviour = m_shownTool.behaviour;
    if (behaviour & TIPB_FOLLOW_MOUSE) {
        RestartAutoPop();
        MoveTipToPoint(pt);
    } else if (behaviour & TIPB_KEEP_IN_TOOL) {
        RestartAutoPop();
    } else if (behaviour & TIPB_RESHOW) {
        QueueTip(w, record, TRUE, 0);
    } else {
        HideTip();
    }
}

void CRichToolTip::ForgetShownTool() {
    m_pShownToolWnd = nullptr;
    m_shownTool.rect = CRect();
}

BOOL CRichToolTip::IsCursorOverTip() const {
    if (!IsWindowCreated() || !isVisible())
        return FALSE;
    const QPoint cursor = QCursor::pos();
    if (QApplication::widgetAt(cursor) != this)
        return FALSE;
    // Outside the shape the window below is under the cursor.
    const QRegion shape = mask();
    return shape.isEmpty() || shape.contains(mapFromGlobal(cursor));
}

void CRichToolTip::MoveTipToPoint(QPoint screenPoint) {
    move(screenPoint);
    m_ptPointedAt = screenPoint + m_ptAnchor;
    repaint();
}

namespace {

// The widget under a screen point; the tip itself stands aside for the owner's widgets.
QWidget* WidgetUnder(QPoint s, const QWidget* tip, QWidget* owner) {
    QWidget* w = QApplication::widgetAt(s);
    if (w != tip)
        return w;
    if (!owner || !owner->rect().contains(owner->mapFromGlobal(s)))
        return nullptr;
    QWidget* child = owner->childAt(owner->mapFromGlobal(s));
    return child ? child : owner;
}

}  // namespace

QWidget* CRichToolTip::FindToolAt(QPoint p, tagRICHTOOLTIP_INFO& out, BOOL checkEnabled) {
    if (!m_pOwner)
        return nullptr;
    const QPoint s = m_pOwner->mapToGlobal(p);
    QWidget* under = WidgetUnder(s, this, m_pOwner);
    if (!under)
        return nullptr;
    QWidget* candidate = under;
    QWidget* parent = under->parentWidget();
    // The edit part of an editable combo box stands for the combo box, and the viewport of a
    // scroll area for the scroll area.
    if (auto* combo = qobject_cast<QComboBox*>(parent); combo && combo->isEditable())
        candidate = combo;
    else if (auto* area = qobject_cast<QAbstractScrollArea*>(parent);
             area && area->viewport() == under)
        candidate = area;
    if (checkEnabled && !candidate->isEnabled())
        return nullptr;
    if (FindToolInWindow(candidate, s, out))
        return candidate;
    return checkEnabled ? nullptr : candidate;
}

BOOL CRichToolTip::FindToolInWindow(QWidget* w, QPoint s, tagRICHTOOLTIP_INFO& out) const {
    const ToolList* tools = ToolsOf(w);
    if (!tools || tools->empty())
        return FALSE;
    if (tools->size() == 1 && tools->front().rect.IsRectEmpty()) {
        out = tools->front();
        return TRUE;
    }
    QPoint q = w->mapFromGlobal(s);
    // Tool rectangles of a scroll area are in its scrolled coordinates.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        q = area->viewport()->mapFromGlobal(s) +
            QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    for (const tagRICHTOOLTIP_INFO& tool : *tools) {
        if (tool.rect.PtInRect(q)) {
            out = tool;
            return TRUE;
        }
    }
    return FALSE;
}

// A button of a registered tool bar: the action's data is its command id, and its tip line 1
// of the string resource of that id.
QWidget* CRichToolTip::FindToolBarButton(QPoint s, tagRICHTOOLTIP_INFO& out) const {
    if (m_toolBars.empty())
        return nullptr;
    QWidget* under = QApplication::widgetAt(s);
    if (!under)
        return nullptr;
    for (const QPointer<QToolBar>& bar : m_toolBars) {
        if (!bar || (bar != under && !bar->isAncestorOf(under)))
            continue;
        const QPoint q = bar->mapFromGlobal(s);
        for (QAction* action : bar->actions()) {
            const QRect r = bar->actionGeometry(action);
            if (!r.contains(q))
                continue;
            out = tagRICHTOOLTIP_INFO();
            out.id = action->data().toUInt();
            out.rect = CRect(r);
            out.text = CRichHtmlDrawer::GetResourceStringLine(int(out.id), 1);
            return bar;
        }
        return nullptr;
    }
    return nullptr;
}
