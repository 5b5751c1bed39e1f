/*
 * Shows rows of differing heights, each holding a data word and the height MeasureItem gave when
 * it was inserted. The vertical bar counts rows, not pixels: its value is the index of the top
 * row, and positions come from adding up heights from there. Adding or removing rows must be
 * followed by UpdateScrollBar, which keeps that index in range. SetCurSel does not report the
 * change itself; the key and mouse handlers call OnSelChange after it.
 */
#include "orvanta/controls/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "orvanta/controls/virtualkeys.h"

CListBox::CListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, OnSetCursor would run only while a button is held.
    viewport()->setMouseTracking(true);
}

int CListBox::AddString(uintptr_t data) {
    return InsertString(-1, data);
}

int CListBox::InsertString(int index, uintptr_t data) {
    if (index < 0 || index > GetCount())
        index = GetCount();
    Row row;
    row.data = data;
    // At least one pixel, so that the row can be hit and painted. It is not in the list yet while
    // it is measured.
    row.height = std::max(1, MeasureItem(index, data));
    m_rows.insert(m_rows.begin() + index, row);
    if (m_curSel >= index)
        ++m_curSel;
    UpdateScrollBar();
    viewport()->update();
    return index;
}

int CListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    m_rows.erase(m_rows.begin() + index);
    // No neighbour takes over from a deleted selected row; a selection below the deleted row keeps
    // its row and moves up one index.
    if (m_curSel == index)
        m_curSel = -1;
    else if (m_curSel > index)
        --m_curSel;
    UpdateScrollBar();
    viewport()->update();
    return GetCount();
}

void CListBox::ResetContent() {
    m_rows.clear();
    m_curSel = -1;
    UpdateScrollBar();
    viewport()->update();
}

uintptr_t CListBox::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? m_rows[size_t(index)].data : uintptr_t(LB_ERR);
}

int CListBox::SetCurSel(int index) {
    const int old = m_curSel;
    m_curSel = index >= 0 && index < GetCount() ? index : -1;
    if (old != m_curSel) {
        RedrawItem(old);
        RedrawItem(m_curSel);
    }
    // Runs for an unchanged selection too, so selecting a row again scrolls it back into view.
    if (m_curSel >= 0)
        EnsureVisible(m_curSel);
    return m_curSel >= 0 ? m_curSel : LB_ERR;
}

int CListBox::GetTopIndex() const {
    return verticalScrollBar()->value();
}

int CListBox::RowTop(int index) const {
    int y = 0;
    const int top = GetTopIndex();
    // With heights 20, 30, 20 and top row 1, row 2 lies at 30 and row 0 at -20. The index is not
    // checked here, so callers must pass a valid one.
    for (int i = std::min(index, top); i < std::max(index, top); ++i) y += m_rows[size_t(i)].height;
    return index >= top ? y : -y;
}

BOOL CListBox::GetItemRect(int index, CRect* rect) const {
    if (!rect || index < 0 || index >= GetCount())
        return FALSE;
    const int top = RowTop(index);
    *rect = CRect(0, top, viewport()->width(), top + m_rows[size_t(index)].height);
    return TRUE;
}

int CListBox::ItemFromPoint(const QPoint& point) const {
    int y = 0;
    for (int i = GetTopIndex(); i < GetCount(); ++i) {
        const int next = y + m_rows[size_t(i)].height;
        // The lower edge belongs to the next row: with heights 20 and 30, y = 20 hits the second.
        if (point.y() >= y && point.y() < next)
            return i;
        y = next;
    }
    return -1;
}

CRect CListBox::GetClientRect() const {
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

void CListBox::RedrawItem(int index) {
    CRect r;
    if (GetItemRect(index, &r))
        viewport()->repaint(r.ToQRect());
}

void CListBox::EnsureVisible(int index) {
    if (index < GetTopIndex()) {
        verticalScrollBar()->setValue(index);
        return;
    }
    // Scroll down until the row's bottom is inside the item area.
    while (index > GetTopIndex() &&
           RowTop(index) + m_rows[size_t(index)].height > viewport()->height()) {
        // Heights differ, so the list moves one row at a time, and a bar already at its end stops
        // the loop. With 20-pixel rows in a 50-pixel viewport, bringing row 3 into view from top 0
        // ends at top 2.
        const int before = GetTopIndex();
        verticalScrollBar()->setValue(before + 1);
        if (GetTopIndex() == before)
            break;
    }
}

void CListBox::UpdateScrollBar() {
    // The last top row is the first from which the remaining rows fit.
    int last = GetCount();
    int height = 0;
    while (last > 0 && height + m_rows[size_t(last - 1)].height <= viewport()->height())
        height += m_rows[size_t(--last)].height;
    QScrollBar* bar = verticalScrollBar();
    // Five 20-pixel rows in 50 pixels give last = 3, a range of 0 to 3 and a page of 2. When the
    // last row alone is too tall, last stays at the count, and the limit makes that row the final
    // top.
    bar->setRange(0, std::min(last, std::max(0, GetCount() - 1)));
    bar->setPageStep(std::max(1, GetCount() - last));
    bar->setSingleStep(1);
}

void CListBox::OnEraseBkgnd(QPainter& p) {
    p.fillRect(viewport()->rect(), palette().base());
}

void CListBox::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.save();
    OnEraseBkgnd(p);
    p.restore();
    int y = 0;
    for (int i = GetTopIndex(); i < GetCount() && y < viewport()->height(); ++i) {
        const CRect r(0, y, viewport()->width(), y + m_rows[size_t(i)].height);
        p.save();
        p.setClipRect(r.ToQRect());
        DrawItem(p, i, r, i == m_curSel);
        p.restore();
        y = r.bottom;
    }
}

void CListBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBar();
}

void CListBox::scrollContentsBy(int, int) {
    // The deltas count rows of differing heights, not pixels, so the whole viewport is repainted.
    viewport()->update();
}

void CListBox::keyPressEvent(QKeyEvent* e) {
    const UINT vk = VirtualKeyOf(e);
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            OnKeyDown(vk);
            return;
        default:
            // Lets the key go on to the parent widget.
            e->ignore();
    }
}

void CListBox::OnKeyDown(UINT vk) {
    DefaultKeyDown(vk);
}

void CListBox::DefaultKeyDown(UINT vk) {
    if (GetCount() == 0)
        return;
    const int last = GetCount() - 1;
    const int page = std::max(1, verticalScrollBar()->pageStep());
    const int at = m_curSel;
    int to = at;
    switch (vk) {
        case VK_UP:
            to = std::max(0, at - 1);
            break;
        case VK_DOWN:
            to = std::min(last, at + 1);
            break;
        case VK_PRIOR:
            to = std::max(0, at - page);
            break;
        case VK_NEXT:
            // Without a selection, at is -1; counting from 0 instead makes a page of 4 land on row
            // 4, not 3.
            to = std::min(last, std::max(0, at) + page);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = last;
            break;
        default:
            return;
    }
    // At either end the selection stays, so OnSelChange is not called.
    if (to == at)
        return;
    SetCurSel(to);
    OnSelChange();
}

void CListBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int row = ItemFromPoint(e->position().toPoint());
    if (row < 0)
        return;
    SetCurSel(row);
    // Set only when a row was hit. The release then reports the selection wherever the pointer is
    // by that time, even if the same row was selected before.
    m_pressed = true;
}

void CListBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    OnSelChange();
}

void CListBox::mouseMoveEvent(QMouseEvent* e) {
    OnSetCursor(e->position().toPoint());
}
