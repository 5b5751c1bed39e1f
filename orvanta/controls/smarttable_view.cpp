// The table's focus cell, scrolling, drawing and the messages of its lists.

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/righttoleft.h"
#include "orvanta/controls/scrollbar.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/textfit.h"
#include "orvanta/platform/codepage.h"

// Gives up the leftmost pixel of the cell, and when read right to left the rightmost as well: a
// cell from 0 to 100 becomes 1 to 100, or 1 to 99.
CRect RowHeadingTextRect(const CRect& cell, bool rightToLeft) {
    return CRect(cell.left + 1, cell.top, rightToLeft ? cell.right - 1 : cell.right, cell.bottom);
}

bool CSmartTable::CellLabelRect(int row, int col, CRect* rect) const {
    return m_dataList->GetSubItemRect(row, col, LVIR_LABEL, rect);
}

// Only schedules the repaint. A position without a label rect, such as a focus cell that isn't
// set, is skipped.
void CSmartTable::InvalidateCell(int row, int col) {
    CRect r;
    if (CellLabelRect(row, col, &r))
        m_dataList->viewport()->update(r.ToQRect());
}

void CSmartTable::RedrawCell(int row, int col) {
    CRect r;
    if (CellLabelRect(row, col, &r))
        m_dataList->RedrawRect(r);
}

// Joins the left edge of column 0 to the right edge of the last column and takes the height from
// column 0. If either rect can't be had, nothing is redrawn.
void CSmartTable::RedrawRow(int row) {
    CRect first, last;
    if (CellLabelRect(row, 0, &first) && CellLabelRect(row, GetColumnCount() - 1, &last))
        m_dataList->RedrawRect(CRect(first.left, first.top, last.right, first.bottom));
}

// The third argument is ignored. Choosing the cell that already has the focus returns early, so
// that call neither moves the keyboard focus nor scrolls.
void CSmartTable::SelectCell(int row, int col, int) {
    if (col < 0 || !GetCell(row, col) || (row == m_focusRow && col == m_focusCol))
        return;
    // Must come before the members change, as the old position is needed to find the cell whose
    // highlight has to go.
    InvalidateCell(m_focusRow, m_focusCol);
    m_focusRow = row;
    m_focusCol = col;
    InvalidateCell(row, col);
    // DrawDataRow marks the focus cell only while the data list has the keyboard focus, so the
    // list takes it here.
    m_dataList->setFocus(Qt::OtherFocusReason);
    EnsureFocusVisible(kDataId);
}

void CSmartTable::GetFocusCell(int* row, int* col) const {
    if (row)
        *row = m_focusRow;
    if (col)
        *col = m_focusCol;
}

// The point is in the data list's coordinates. On a miss, row and col keep what the caller had in
// them, and either pointer may be null.
BOOL CSmartTable::HitTest(int x, int y, int* row, int* col) const {
    int sub = -1;
    const int item = m_dataList->SubItemHitTest(QPoint(x, y), &sub);
    if (item < 0)
        return FALSE;
    if (row)
        *row = item;
    if (col)
        *col = sub;
    return TRUE;
}

// The keyboard focus ends on the data list. The result is the widget that had it before, null if
// none did, so a caller can hand it back.
QWidget* CSmartTable::SetFocus() {
    QWidget* before = QApplication::focusWidget();
    setFocus(Qt::OtherFocusReason);
    m_dataList->setFocus(Qt::OtherFocusReason);
    return before;
}

// Brings the focus row into view in both lists, then lines up the list not named by listId with
// the top row of the named one, so headings and data stay side by side. The focus column and the
// vertical bar follow.
void CSmartTable::EnsureFocusVisible(int listId) {
    m_dataList->EnsureVisible(m_focusRow, FALSE);
    m_rowList->EnsureVisible(m_focusRow, FALSE);
    CExtListCtrl* named = listId == kRowHeaderId ? m_rowList : m_dataList;
    CExtListCtrl* other = named == m_rowList ? m_dataList : m_rowList;
    const int top = named->GetTopIndex();
    other->EnsureVisible(top, FALSE);
    // Asking for the first and then the last row of the page fixes both ends: with top 10 and 8
    // rows a page, rows 10 and 17 are asked for.
    other->EnsureVisible(top + m_rowList->GetCountPerPage() - 1, FALSE);
    if (m_focusCol >= 0)
        ScrollFocusColumnIn();
    int listMin = 0, listMax = 0;
    m_dataList->GetScrollRange(SB_VERT, &listMin, &listMax);
    // The second condition also keeps the division below from dividing by zero.
    if (GetRowCount() > m_dataList->GetCountPerPage() && listMax > listMin) {
        int barMin = 0, barMax = 0;
        m_vBar->GetScrollRange(&barMin, &barMax);
        // Multiplies before dividing so that the integer division keeps its precision: a bar range
        // of 0 to 20, a list range of 0 to 400 and list position 100 give 20 * 100 / 400 = 5.
        m_vBar->SetScrollPos((barMax - barMin) * m_dataList->GetScrollPos(SB_VERT) /
                             (listMax - listMin));
    }
}

// Finds the first column starting inside the view and the last one ending before the right edge is
// crossed, then picks a new leading column. With columns 1 to 4 in view and the focus on 6, it is
// 6 - (4 - 1) = 3; with the focus on 0, it is 0 itself.
void CSmartTable::ScrollFocusColumnIn() {
    const CRect client = m_dataList->GetClientRect();
    int first = -1, last = -1;
    bool passes = false;
    for (int col = 0; col < GetColumnCount() && !passes; ++col) {
        CRect r;
        if (!CellLabelRect(m_focusRow, col, &r))
            break;
        if (first < 0 && r.left >= client.left)
            first = col;
        if (r.right > client.right) {
            last = col - 1;
            passes = true;
        }
    }
    if (first < 0)
        first = 0;
    int newFirst = first;
    if (m_focusCol < first)
        newFirst = m_focusCol;
    else if (passes && m_focusCol > last)
        newFirst = m_focusCol - (last - first);
    // A focus column left of the view scrolls in even when the rest fits.
    if (!passes && m_focusCol >= first)
        return;
    if (newFirst != m_firstVisibleColumn) {
        // Sent as a thumb position so that the bar and the list move together, by the same path as
        // the user's own scrolling.
        OnHScroll(SB_THUMBPOSITION, newFirst);
        m_firstVisibleColumn = newFirst;
    }
}

// Bar positions are column indexes, and a page step moves one column just like a line step. The
// list itself scrolls in pixels, so the column is turned into its left edge at the end. Only the
// two thumb codes use position.
void CSmartTable::OnHScroll(int code, int position) {
    CloseEditor();
    int minPos = 0, maxPos = 0;
    m_hBar->GetScrollRange(&minPos, &maxPos);
    const int p = m_hBar->GetScrollPos();
    int q = p;
    switch (code) {
        case SB_LINELEFT:
        case SB_PAGELEFT:
            q = p > minPos ? p - 1 : p;
            break;
        case SB_LINERIGHT:
        case SB_PAGERIGHT:
            q = p < maxPos ? p + 1 : p;
            break;
        case SB_LEFT:
            q = minPos;
            break;
        case SB_RIGHT:
            q = maxPos;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            q = position;
            break;
        case SB_ENDSCROLL:
            m_dataList->viewport()->repaint();
            return;
        default:
            return;
    }
    m_hBar->SetScrollPos(q);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. The column count itself is let through, one past the last index.
    q = std::clamp(q, 0, std::max(0, GetColumnCount()));
    const int target = m_dataList->ColumnLeft(q);
    // The scroll is relative: at offset 120, a column starting at 200 needs 80, and one starting
    // at 50 needs -70.
    const int dx = target - m_dataList->GetScrollPos(SB_HORZ);
    if (dx)
        m_dataList->Scroll(QSize(dx, 0));
}

// Here q is the new bar position and show the row both lists must bring into view. Moving up, they
// are the same row; moving down, show is the last row of the page. Line and page steps both move
// one row.
void CSmartTable::OnVScroll(int code, int position) {
    CloseEditor();
    int minPos = 0, maxPos = 0;
    m_vBar->GetScrollRange(&minPos, &maxPos);
    const int p = m_vBar->GetScrollPos();
    const int k = m_dataList->GetCountPerPage();
    int q = p, show = p;
    switch (code) {
        case SB_LINEUP:
        case SB_PAGEUP:
            q = show = p > minPos ? p - 1 : p;
            break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN:
            q = p < maxPos ? p + 1 : p;
            // A row already in view causes no scrolling, so the bottom row is asked for: from 4
            // with 8 rows a page, q is 5 and show is 12.
            show = q + k - 1;
            break;
        case SB_TOP:
            q = show = minPos;
            break;
        case SB_BOTTOM:
            q = show = maxPos;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            q = position;
            // A thumb can jump either way, so the top row is shown first and the bottom row of the
            // page after the switch.
            m_rowList->EnsureVisible(q, FALSE);
            m_dataList->EnsureVisible(q, FALSE);
            show = q + k - 1;
            break;
        case SB_ENDSCROLL:
            m_dataList->viewport()->repaint();
            return;
        default:
            return;
    }
    m_vBar->SetScrollPos(q);
    m_rowList->EnsureVisible(show, FALSE);
    m_dataList->EnsureVisible(show, FALSE);
}

// Answers the lists' messages itself; any other message gets 0 here and is not passed to a base
// class.
LRESULT CSmartTable::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MEASUREITEM:
            if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
                mis->itemHeight = kRowHeight;
            return TRUE;
        case WM_DRAWITEM:
            OnDrawItem(UINT(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_NOTIFY:
            return OnListNotify(reinterpret_cast<const NMHDR*>(lParam));
        default:
            return 0;
    }
}

void CSmartTable::OnDrawItem(UINT id, DRAWITEMSTRUCT* dis) {
    if (!dis || !dis->hDC)
        return;
    if (id == UINT(kRowHeaderId))
        DrawRowHeading(dis);
    else if (id == UINT(kDataId))
        DrawDataRow(dis);
}

// Both DrawRowHeading and CutTextAt measure with this, so a tip is offered for the same headings
// that are drawn cut.
int CSmartTable::RowHeadingRoom(const CRect& cell, bool rightToLeft) {
    return RowHeadingTextRect(cell, rightToLeft).Width() - 2 * kRightToLeftMargin;
}

// A heading too long for its cell keeps its start and the margin at both ends, and shows the
// cut with an ellipsis; its tip holds it whole.
void CSmartTable::DrawRowHeading(DRAWITEMSTRUCT* dis) {
    const int row = int(dis->itemID);
    CRect cell;
    if (!m_rowList->GetSubItemRect(row, 0, LVIR_LABEL, &cell))
        return;
    // The list's grid line stands at the cell's left edge; a heading read left to right is
    // drawn from there.
    const CRect r = RowHeadingTextRect(cell, false);
    QPainter* dc = dis->hDC;
    dc->fillRect(r.ToQRect(), ToQColor(kRowHeaderBackground));
    // The heading's text colour is kept as the item data of the same row in the data list, not in
    // the row list.
    dc->setPen(ToQColor(COLORREF(m_dataList->GetItemData(row))));
    const QByteArray heading = GetRowHeading(row);
    const QFontMetrics fm(dc->font(), dc->device());
    // Read right to left, the heading goes on as undecoded bytes; only the other path decodes it
    // with m_codePage here.
    if (m_rightToLeft) {
        DrawRightToLeftText(FitRightToLeftText(heading, fm, RowHeadingRoom(cell, true)), dc,
                            RowHeadingTextRect(cell, true), TA_RIGHT);
        return;
    }
    const QString text =
        FitText(DecodeCodePage(heading, m_codePage), fm, RowHeadingRoom(cell, false));
    dc->save();
    dc->setClipRect(r.ToQRect(), Qt::IntersectClip);
    // drawText takes the baseline, hence the ascent on top of the centring: a height of 20 with a
    // font height of 14 and ascent of 11 gives top + 3 + 11.
    dc->drawText(
        QPoint(r.left + kRightToLeftMargin, r.top + (r.Height() - fm.height()) / 2 + fm.ascent()),
        text);
    dc->restore();
}

// Leaves out the cell's first pixel column and row. DrawDataRow and CutTextAt share this rect, so
// a text is judged cut by the space it is drawn in.
bool CSmartTable::CellDrawRect(int row, int col, CRect* rect) const {
    if (!CellLabelRect(row, col, rect))
        return false;
    rect->left += 1;
    rect->top += 1;
    return true;
}

// One call draws the whole row. A column with no rect or no cell is passed over, and the rest are
// still drawn.
void CSmartTable::DrawDataRow(DRAWITEMSTRUCT* dis) {
    const int row = int(dis->itemID);
    const bool listHasFocus = m_dataList->hasFocus();
    for (int col = 0; col < GetColumnCount(); ++col) {
        CRect r;
        if (!CellDrawRect(row, col, &r))
            continue;
        if (CSmartCell* cell = GetCell(row, col))
            cell->Draw(dis->hDC, r, row == m_focusRow && col == m_focusCol && listHasFocus,
                       m_dataList->GetClientRect());
    }
}

// Returns the whole text when the cell shows it cut, and an empty one when it fits. For a row
// heading col plays no part.
QByteArray CSmartTable::CutTextAt(const CExtListCtrl* list, int row, int col) const {
    CRect r;
    if (list == m_rowList && m_rowList->GetSubItemRect(row, 0, LVIR_LABEL, &r)) {
        // Measured as DrawRowHeading draws it: in the list's font.
        const QFontMetrics fm(m_rowList->font(), m_rowList->viewport());
        const QByteArray heading = GetRowHeading(row);
        const int room = RowHeadingRoom(r, m_rightToLeft);
        const bool cut = m_rightToLeft ? RightToLeftTextCut(heading, fm, room)
                                       : TextCut(DecodeCodePage(heading, m_codePage), fm, room);
        return cut ? heading : QByteArray();
    }
    CSmartCell* cell = GetCell(row, col);
    // A row heading whose rect can't be had also ends here and gives an empty text, as its list is
    // not the data list.
    if (list != m_dataList || !cell || !CellDrawRect(row, col, &r))
        return {};
    return cell->CutText(r, m_dataList->GetClientRect(), m_dataList->viewport());
}
