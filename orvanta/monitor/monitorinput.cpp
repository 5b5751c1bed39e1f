// The monitor's mouse and keyboard: hot buttons and cursors, clicks on buttons and cells, the
// focus ring of the grid, the buttons and the log, and the window's menu.

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"

namespace {

// The focus ring: the grid holder, the button holders in row order, the log list.
constexpr int kGridPlace = 0;
constexpr int kLogPlace = kMonitorButtonCount + 1;
constexpr int kPlaceCount = kMonitorButtonCount + 2;

}  // namespace

QPoint CMonitorDlg::ButtonCentre(int row) const {
    const CRect& r = m_rcButtons[row];
    return mapToGlobal(QPoint(r.left + r.Width() / 2, r.top + r.Height() / 2));
}

QPoint CMonitorDlg::CellCentre(int n) const {
    CRect cell;
    GetCellRect(n, &cell);
    return mapToGlobal(QPoint(cell.left + kGridCellSize / 2, cell.top + kGridCellSize / 2));
}

void CMonitorDlg::RepaintCell(int n) {
    if (n < 0)
        return;
    CRect cell;
    GetCellRect(n, &cell);
    update(cell.ToQRect());
}

void CMonitorDlg::UpdateButtons(const QPoint& cursor) {
    bool changed = false;
    for (int i = 0; i < kMonitorButtonCount; ++i) {
        const bool under = m_rcButtons[i].PtInRect(cursor) && IsWindowEnabled();
        const int state = under ? 2 : 1;
        if (state != m_nButtonState[i]) {
            m_nButtonState[i] = state;
            update(m_rcButtons[i].ToQRect());
            changed = true;
        }
    }
    if (changed)
        repaint();
}

void CMonitorDlg::UpdateCursor(const QPoint& cursor) {
    if (g_pMonitorWaitDlg)
        return;  // the wait box's, left alone
    bool overButton = false;
    for (const CRect& r : m_rcButtons) overButton = overButton || r.PtInRect(cursor);
    if (m_bBusy)
        setCursor(Qt::WaitCursor);
    else if (overButton && IsWindowEnabled() && g_pMainDlg)
        setCursor(g_pMainDlg->m_hCursorHand);
    else
        unsetCursor();
}

void CMonitorDlg::OnMouseMove(const QPoint& point) {
    if (g_pMonitorWaitDlg)
        return;
    UpdateButtons(point);
    UpdateCursor(point);
}

void CMonitorDlg::OnMouseLeave() {
    if (!g_pMonitorWaitDlg)
        UpdateButtons(QPoint(-1, -1));
}

void CMonitorDlg::OnLButtonUp(const QPoint& point) {
    if (g_pMonitorWaitDlg)
        return;
    for (int i = 0; i < kMonitorButtonCount; ++i) {
        if (m_rcButtons[i].PtInRect(point)) {
            PostCommand(this, MonitorButtons[i].command);
            return;
        }
    }
    QWidget* holder = GetDlgItem(IDC_GRID_HOLDER);
    if (m_rcGrid.PtInRect(point)) {
        const int index = (point.y() - m_rcGrid.top) / kGridCellSize * m_nGridColumns +
                          (point.x() - m_rcGrid.left) / kGridCellSize;
        if (index < m_nCellCount) {
            RepaintCell(m_nFocusedCell);
            m_nFocusedCell = index;
            RepaintCell(index);
            repaint();
            const QPoint at = mapToGlobal(point);
            m_tooltip.ShowToolAtPoint(&at, this, UINT(index + 8));
        }
    }
    if (!holder->hasFocus())
        holder->setFocus(Qt::MouseFocusReason);
}

void CMonitorDlg::ShowPanelAtCursor(int row) {
    ShowPanelTip(row, QCursor::pos());
}

// The row's panel, built now, becomes its button's tool text and shows at the point; the tip
// then follows the states as the refresh rebuilds that text.
void CMonitorDlg::ShowPanelTip(int row, const QPoint& at) {
    QByteArray markup;
    BuildPanelMarkup(row, markup);
    m_tooltip.UpdateTipText(markup, this, UINT(row + 1));
    m_tooltip.ShowToolAtPoint(&at, this, UINT(row + 1));
}

// The window's menu: right click outside the log list.
void CMonitorDlg::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Save memory log"), this,
                   [this] { OnCommand(IDM_SAVE_MEMORY_LOG); });
    menu.exec(e->globalPos());
}

int CMonitorDlg::FocusPlaceOf(QObject* widget) const {
    if (widget == GetDlgItem(IDC_GRID_HOLDER))
        return kGridPlace;
    if (widget == m_ctlLog || widget == m_ctlLog->viewport())
        return kLogPlace;
    for (int i = 0; i < kMonitorButtonCount; ++i)
        if (widget == GetDlgItem(MonitorButtons[i].command))
            return i + 1;
    return -1;
}

bool CMonitorDlg::eventFilter(QObject* watched, QEvent* event) {
    // The application's filter: only this window's widgets are looked at.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return PreTranslateKey(watched, key) || DeliverKey(watched, key);
    }
    if (event->type() == QEvent::FocusIn && FocusPlaceOf(watched) == kLogPlace) {
        if (m_tooltip.IsVisible())
            m_tooltip.HideTip();
        RepaintCell(m_nFocusedCell);
    } else if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
               watched == GetDlgItem(IDC_GRID_HOLDER)) {
        RepaintCell(m_nFocusedCell);  // the focus mark comes or goes
    }
    return CCustomDlg::eventFilter(watched, event);
}

// A key the window does not take goes to its widget as usual, bubbling up to the window, but
// past the tooltip's filter, which would hide the tip.
bool CMonitorDlg::DeliverKey(QObject* target, QKeyEvent* key) {
    for (auto* w = static_cast<QWidget*>(target); w != nullptr;
         w = w->isWindow() ? nullptr : w->parentWidget()) {
        key->accept();
        if (static_cast<QObject*>(w)->event(key) && key->isAccepted())
            break;
    }
    return true;
}

bool CMonitorDlg::PreTranslateKey(QObject* watched, QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab:
            return OnTabKey(key->modifiers() & Qt::ShiftModifier);
        case Qt::Key_Backtab:
            return OnTabKey(true);
        case Qt::Key_Escape:
            OnCancel();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return OnEnterKey(watched);
        default:
            return FocusPlaceOf(focusWidget()) == kGridPlace && OnGridKey(key->key());
    }
}

bool CMonitorDlg::OnTabKey(bool backward) {
    const int place = FocusPlaceOf(focusWidget());
    int next;
    if (place < 0)
        next = backward ? kLogPlace : kGridPlace;
    else
        next = (place + (backward ? kPlaceCount - 1 : 1)) % kPlaceCount;
    FocusPlace(next);
    return true;
}

void CMonitorDlg::FocusPlace(int place) {
    if (place == kLogPlace) {
        m_ctlLog->setFocus(Qt::TabFocusReason);
        return;
    }
    if (place == kGridPlace) {
        GetDlgItem(IDC_GRID_HOLDER)->setFocus(Qt::TabFocusReason);
        ShowFocusedCellTip(-1);
        return;
    }
    const int row = place - 1;
    GetDlgItem(MonitorButtons[row].command)->setFocus(Qt::TabFocusReason);
    if (row == 0)
        RepaintCell(m_nFocusedCell);
    for (int i = 0; i < kMonitorButtonCount; ++i) {
        m_nButtonState[i] = i == row ? 2 : 1;
        update(m_rcButtons[i].ToQRect());
    }
    repaint();
    ShowPanelTip(row, ButtonCentre(row));
}

bool CMonitorDlg::OnEnterKey(QObject* watched) {
    // While the wait box is up a key starts nothing, as a click does not.
    if (g_pMonitorWaitDlg)
        return true;
    const int place = FocusPlaceOf(focusWidget() ? focusWidget() : watched);
    if (place == kGridPlace)
        OfferCellCommands();
    // A button's holder presses it (OnDrawnButtonPressed).
    return place <= kGridPlace || place >= kLogPlace;
}

// Space or Enter on a button: the commands of its panel as a menu at the button; a panel
// without one shows there, and a button without a panel runs its command.
void CMonitorDlg::OnDrawnButtonPressed(int command) {
    const int row = MonitorButtonRowOf(command);
    if (row != kBypassRow && row != kOutputsRow && row != kCameraRow) {
        PostCommand(this, command);
        return;
    }
    QByteArray markup;
    BuildPanelMarkup(row, markup);
    const CRect& r = m_rcButtons[row];
    if (!OfferCommands(markup, r))
        ShowPanelTip(row, ButtonCentre(row));
}

// Space or Enter on the grid: the commands of the focused cell's tip as a menu at the cell;
// a tip without one shows again.
void CMonitorDlg::OfferCellCommands() {
    const int n = std::min(std::max(m_nFocusedCell, 0), m_nCellCount - 1);
    CRect cell;
    GetCellRect(n, &cell);
    if (n < 0 || !OfferCommands(GetToolText(UINT(n + 8)), cell))
        ShowFocusedCellTip(-1);
}

// The links of a markup as a menu below the item, in place of its tip; false when the markup
// has none.
bool CMonitorDlg::OfferCommands(const QByteArray& markup, const CRect& item) {
    if (m_tooltip.GetDrawer().ListLinks(markup).empty())
        return false;
    if (m_tooltip.IsVisible())
        m_tooltip.HideTip();
    return m_tooltip.ShowLinkMenu(mapToGlobal(QPoint(item.left, item.bottom)), markup, this);
}

bool CMonitorDlg::OnGridKey(int key) {
    const int before = m_nFocusedCell;
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_Home:
            m_nFocusedCell = 0;
            break;
        case Qt::Key_PageDown:
        case Qt::Key_End:
            m_nFocusedCell = m_nCellCount - 1;
            break;
        case Qt::Key_Left:
            --m_nFocusedCell;
            break;
        case Qt::Key_Right:
            ++m_nFocusedCell;
            break;
        case Qt::Key_Up:
            m_nFocusedCell -= m_nGridColumns;
            break;
        case Qt::Key_Down:
            m_nFocusedCell += m_nGridColumns;
            break;
        default:
            return false;
    }
    m_nFocusedCell = std::min(std::max(m_nFocusedCell, 0), m_nCellCount - 1);
    if (m_nFocusedCell == before)
        return false;
    ShowFocusedCellTip(before);
    return true;
}

// The focused cell, limited to the cells drawn, gets its mark and shows its tip.
void CMonitorDlg::ShowFocusedCellTip(int before) {
    m_nFocusedCell = std::min(std::max(m_nFocusedCell, 0), m_nCellCount - 1);
    RepaintCell(before);
    RepaintCell(m_nFocusedCell);
    repaint();
    if (m_nFocusedCell >= 0) {
        const QPoint at = CellCentre(m_nFocusedCell);
        m_tooltip.ShowToolAtPoint(&at, this, UINT(m_nFocusedCell + 8));
    }
}
