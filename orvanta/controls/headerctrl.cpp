/*
 * Draws a list's column headings and lets the pointer resize the columns. Widths, headings and the
 * scroll offset are read from the list each time, so the header itself keeps just the state of a
 * running drag. A press on a divider sets m_tracking, moves then set the column's width, and the
 * release ends the drag. Through RefusesHeader the list can veto the start, each move and the
 * double-click fit.
 */
#include "orvanta/controls/headerctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/listctrl.h"

namespace {

constexpr int kDividerReach = 4;

}  // namespace

CHeaderCtrl::CHeaderCtrl(CListCtrl* list) : QWidget(list), m_list(list) {
    // Moves must arrive with no button down for the divider cursor to follow the pointer.
    setMouseTracking(true);
}

int CHeaderCtrl::GetItemCount() const {
    return m_list->GetColumnCount();
}

CRect CHeaderCtrl::GetItemRect(int item) const {
    if (item < 0 || item >= GetItemCount())
        return {};
    // A column at 100, 80 wide, in a list scrolled by 30 spans 70 to 150.
    const int left = m_list->ColumnLeft(item) - m_list->GetScrollPos(SB_HORZ);
    return CRect(left, 0, left + m_list->GetColumnWidth(item), height());
}

int CHeaderCtrl::DividerAt(int x) const {
    // Searched from the right so that a column of width 0, whose divider coincides with its left
    // neighbour's, is found first and can be widened again.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        const CRect r = GetItemRect(i);
        if (std::abs(x - r.right) <= kDividerReach)
            return i;
    }
    return -1;
}

void CHeaderCtrl::DrawItem(QPainter& p, int item, const CRect& rect, bool pressed) {
    QStyleOptionHeader opt;
    opt.initFrom(this);
    // Must follow initFrom, which sets the whole widget's rectangle.
    opt.rect = rect.ToQRect();
    opt.section = item;
    opt.text = m_list->Decode(m_list->GetColumnHeading(item));
    const int fmt = m_list->GetColumnFormat(item) & LVCFMT_JUSTIFYMASK;
    opt.textAlignment = Qt::AlignVCenter | (fmt == LVCFMT_CENTER  ? Qt::AlignHCenter
                                            : fmt == LVCFMT_RIGHT ? Qt::AlignRight
                                                                  : Qt::AlignLeft);
    if (pressed)
        opt.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_Header, &opt, &p, this);
}

void CHeaderCtrl::OnSetCursor(int divider) {
    if (divider >= 0)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void CHeaderCtrl::OnEraseBkgnd(QPainter& p) {
    p.fillRect(rect(), palette().button());
}

void CHeaderCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OnEraseBkgnd(p);
    for (int i = 0; i < GetItemCount(); ++i) {
        const CRect r = GetItemRect(i);
        if (r.right <= 0 || r.left >= width())
            continue;
        // Keeps painter changes made by a DrawItem override from reaching the next item.
        p.save();
        DrawItem(p, i, r, false);
        p.restore();
    }
}

void CHeaderCtrl::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const int item = DividerAt(e->position().toPoint().x());
    if (item < 0 || m_list->RefusesHeader(HDN_BEGINTRACK, item))
        return;
    m_tracking = item;
    m_trackStart = e->position().toPoint().x();
    m_startWidth = m_list->GetColumnWidth(item);
}

void CHeaderCtrl::mouseMoveEvent(QMouseEvent* e) {
    const int x = e->position().toPoint().x();
    if (m_tracking < 0) {
        // A divider the list will not let move gets no sizing cursor.
        int divider = DividerAt(x);
        // The list is asked this on hovering too, so HDN_BEGINTRACK does not prove that a drag
        // starts.
        if (divider >= 0 && m_list->RefusesHeader(HDN_BEGINTRACK, divider))
            divider = -1;
        OnSetCursor(divider);
        return;
    }
    if (m_list->RefusesHeader(HDN_TRACK, m_tracking))
        return;
    // Measured from the start of the drag, not the last move: a column 80 wide pressed at 150
    // becomes 100 at 170, and 0 rather than -10 at 60.
    m_list->SetColumnWidth(m_tracking, std::max(0, m_startWidth + x - m_trackStart));
}

void CHeaderCtrl::mouseReleaseEvent(QMouseEvent*) {
    m_tracking = -1;
}

void CHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    const int item = DividerAt(e->position().toPoint().x());
    if (item >= 0 && !m_list->RefusesHeader(HDN_DIVIDERDBLCLICK, item))
        m_list->SetColumnWidth(item, m_list->WidestText(item) + 12);
}
