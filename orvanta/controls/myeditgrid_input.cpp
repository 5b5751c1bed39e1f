// The wizard grid's keys and mouse: moving the focus cell, typing into a cell, Tab between
// editable cells, Delete, and clicks on check boxes and buttons.

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/myeditgrid.h"
#include "orvanta/controls/virtualkeys.h"

// A handled click or double click answers 0 here and never reaches the base class; every other
// code is passed on to it.
LRESULT CMyEditGrid::NotifyParent(NMHDR* hdr) {
    // The list's clicks come back to the grid itself.
    if (hdr->code == NM_CLICK) {
        OnClick(reinterpret_cast<const NMITEMACTIVATE*>(hdr));
        return 0;
    }
    if (hdr->code == NM_DBLCLK) {
        BeginEdit(0, nullptr);
        return 0;
    }
    return CListCtrl::NotifyParent(hdr);
}

// True is given only for a drag or divider double click on a column whose format holds
// LVCFMT_FIXED_WIDTH.
bool CMyEditGrid::OnHeaderNotify(const NMHEADER& nm) {
    const bool sizing = nm.hdr.code == HDN_BEGINTRACK || nm.hdr.code == HDN_TRACK ||
                        nm.hdr.code == HDN_DIVIDERDBLCLICK;
    return sizing && (GetColumnFormat(nm.iItem) & LVCFMT_FIXED_WIDTH) != 0;
}

// Both the grid and the open editor are watched. A key that FilterKey takes returns true, so the
// watched widget never sees it.
bool CMyEditGrid::eventFilter(QObject* watched, QEvent* e) {
    const bool ours = watched == this || (m_activeEditor && watched == m_activeEditor.data());
    if (!ours)
        return CListCtrl::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress && FilterKey(static_cast<QKeyEvent*>(e)))
        return true;
    // Focus lost to a popup does not count as leaving the editor, since opening a drop-down list
    // or a context menu moves the focus while the edit goes on.
    if (e->type() == QEvent::FocusOut && watched != this && m_editing &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
        !KeepsFocus(m_activeEditor)) {
        // An edit box stores when it loses the focus; a drop-down list is discarded.
        if (watched == m_edit.data())
            EndEdit();
        else if (watched == m_combo.data())
            HideEditor();
    }
    return CListCtrl::eventFilter(watched, e);
}

// True stops the key here; false lets it go on to the grid or the editor.
bool CMyEditGrid::FilterKey(QKeyEvent* e) {
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (!m_editing)
            return false;
        return StepTab(key == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
    }
    // With no edit open the clipboard keys stop here; during an edit they pass through to the
    // editor.
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X))
        return !m_editing;
    if (key == Qt::Key_Delete)
        return OnDeleteKey();
    // Esc drops the open edit. The key stops here: every other way of closing the page takes
    // what was typed, as Enter does.
    if (key == Qt::Key_Escape && m_editing) {
        HideEditor();
        return true;
    }
    return false;
}

// Walks in reading order from the focus cell to the next editable one, wrapping at row ends and at
// the ends of the grid. Every path returns true, so during an edit Tab does not leave the grid.
bool CMyEditGrid::StepTab(bool backwards) {
    // An edit that cannot be ended keeps the focus cell where it is, yet the key is still used up.
    if (!EndEdit())
        return true;
    const int rows = GetItemCount(), cols = GetColumnCount();
    if (rows == 0 || cols == 0 || m_focusRow < 0 || m_focusCol < 0)
        return true;
    const int oldRow = m_focusRow, oldCol = m_focusCol;
    int r = m_focusRow, c = m_focusCol;
    // At most once round the grid, so a grid without an editable cell ends too.
    for (int step = 0; step < rows * cols; ++step) {
        // Each && stops before the ++ or -- of the other direction, so c changes once a step. With
        // 2 rows and 3 columns, forward from (0,2) makes c 3 and lands on (1,0); from (1,2) it
        // wraps to (0,0).
        if (!backwards && ++c >= cols) {
            c = 0;
            r = r + 1 >= rows ? 0 : r + 1;
        } else if (backwards && --c < 0) {
            c = cols - 1;
            r = r - 1 < 0 ? rows - 1 : r - 1;
        }
        // The starting cell is tested last, after rows * cols steps, so a lone editable cell keeps
        // the focus.
        if (IsCellEditable(r, c))
            break;
    }
    m_focusRow = r;
    m_focusCol = c;
    MoveFocusCell(r, c, oldRow, oldCol);
    return true;
}

// Number kinds are cleared to "0", text and digit strings to empty; other kinds leave the key
// alone.
bool CMyEditGrid::OnDeleteKey() {
    if (m_focusRow < 0 || m_focusCol < 0 || !IsCellEditable(m_focusRow, m_focusCol))
        return false;
    QByteArray cleared;
    switch (GetCellKind(m_focusRow, m_focusCol)) {
        case EGC_DECIMAL:
        case EGC_HEX:
            cleared = "0";
            break;
        case EGC_TEXT:
        case EGC_DIGITS:
            break;
        default:
            return false;
    }
    // The store comes before the notification, so a receiver that reads the cell finds the cleared
    // value. A nonzero answer does not bring the old text back; it only lets the key go on.
    StoreCellText(m_focusRow, m_focusCol, cleared);
    m_modified = true;
    return SendCellNotify(EGN_CELLCHANGED) == 0;
}

// The keys work on copies r and c. Only a changed pair moves the focus cell; otherwise the list
// gets the key.
void CMyEditGrid::OnKeyDown(UINT vk, const QKeyEvent*) {
    const int oldRow = m_focusRow, oldCol = m_focusCol;
    const int rows = GetItemCount(), cols = GetColumnCount();
    const bool onCell = m_focusRow >= 0 && m_focusCol >= 0;
    int r = m_focusRow, c = m_focusCol;
    switch (vk) {
        case VK_SPACE:
            // Space holds a button cell down: the edit opens on the press and OnKeyUp ends it on
            // release.
            if (onCell && IsCellEditable(r, c) && GetCellKind(r, c) == EGC_BUTTON)
                PostBeginEdit();
            break;
        case VK_PRIOR:
        case VK_NEXT:
            // The list moves its own focused row first, then the grid takes that row over and
            // keeps its column.
            DefaultKeyDown(vk);
            r = GetNextItem(-1, LVNI_FOCUSED);
            break;
        // Home and End go to the corner cells even if these are not editable, unlike the arrows.
        case VK_HOME:
            if (rows > 0 && cols > 0)
                r = c = 0;
            break;
        case VK_END:
            if (rows > 0 && cols > 0) {
                r = rows - 1;
                c = cols - 1;
            }
            break;
        case VK_LEFT:
            if (onCell)
                StepArrow(r, c, 0, -1);
            break;
        case VK_RIGHT:
            if (onCell)
                StepArrow(r, c, 0, 1);
            break;
        case VK_UP:
            if (onCell)
                StepArrow(r, c, -1, 0);
            break;
        case VK_DOWN:
            if (onCell)
                StepArrow(r, c, 1, 0);
            break;
        case VK_F2:
            BeginEdit(0, nullptr);
            break;
        default:
            break;
    }
    // F2, Space and an arrow with no editable cell ahead also end here, as they leave r and c
    // alone.
    if (r == oldRow && c == oldCol) {
        DefaultKeyDown(vk);
        return;
    }
    m_focusRow = r;
    m_focusCol = c;
    MoveFocusCell(r, c, oldRow, oldCol);
}

// Moves in a straight line without wrapping and changes row and col only on success. With only
// columns 0 and 3 editable, Right from 0 gives 3, and Right from 3 stays.
void CMyEditGrid::StepArrow(int& row, int& col, int dRow, int dCol) const {
    const int rows = GetItemCount(), cols = GetColumnCount();
    for (int r = row + dRow, c = col + dCol; r >= 0 && r < rows && c >= 0 && c < cols;
         r += dRow, c += dCol) {
        if (IsCellEditable(r, c)) {
            row = r;
            col = c;
            return;
        }
    }
}

// Callers store the new m_focusRow and m_focusCol first, so the old cell is repainted when it no
// longer has the focus.
void CMyEditGrid::MoveFocusCell(int row, int col, int oldRow, int oldCol) {
    RedrawCell(oldRow, oldCol);
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    EnsureVisible(row, FALSE);
    ScrollCellIn(row, col);
    RedrawCell(row, col);
}

// Scrolls sideways just far enough, plus 2 pixels. A cell ending at 340 in a client area ending at
// 300 scrolls by 42.
void CMyEditGrid::ScrollCellIn(int row, int col) {
    CRect r;
    if (!CellRect(row, col, &r))
        return;
    const CRect client = GetClientRect();
    if (r.right > client.right)
        Scroll(QSize(r.right - client.right + 2, 0));
    else if (r.left < client.left)
        Scroll(QSize(r.left - client.left - 2, 0));
}

void CMyEditGrid::OnKeyUp(UINT vk, const QKeyEvent*) {
    if (vk == VK_SPACE && m_editing && m_editKind == EGC_BUTTON)
        EndEdit();
}

void CMyEditGrid::OnChar(QChar ch) {
    if (m_focusRow < 0 || m_focusCol < 0 || !IsCellEditable(m_focusRow, m_focusCol))
        return;
    // The character in the grid's code page; one the code page lacks is not typed.
    const QByteArray bytes = Encode(QString(ch));
    // A lone '?' counts as a failed conversion unless '?' itself was typed.
    if (bytes.size() != 1 || (bytes.at(0) == '?' && ch != QLatin1Char('?')))
        return;
    const char c = bytes.at(0);
    // Backspace, Enter and Esc can arrive as characters below 32 and must not open an edit. The
    // cast keeps bytes from 0x80 up from comparing as negative.
    if (static_cast<unsigned char>(c) < 32)
        return;
    const bool digit = c >= '0' && c <= '9';
    switch (GetCellKind(m_focusRow, m_focusCol)) {
        case EGC_DECIMAL:
        case EGC_DIGITS:
            if (!digit)
                return;
            [[fallthrough]];
        case EGC_TEXT:
        case EGC_HEX:
            EnsureVisible(m_focusRow, FALSE);
            m_typed = QByteArray(1, c);
            PostBeginEdit();
            return;
        case EGC_DATE:
        case EGC_TIME:
            if (!digit)
                return;
            // Date and time parts start with a leading zero: typing 7 gives "07".
            m_typed = QByteArray("0") + c;
            EnsureVisible(m_focusRow, FALSE);
            PostBeginEdit();
            return;
        default:
            PostBeginEdit();
            return;
    }
}

// A button cell takes the focus and opens on the press itself; other cells wait for the click
// notification and OnClick.
void CMyEditGrid::OnLButtonDown(const QPoint& point) {
    int col = -1;
    const int row = SubItemHitTest(point, &col);
    if (row >= 0 && IsCellEditable(row, col) && GetCellKind(row, col) == EGC_BUTTON) {
        const int oldRow = m_focusRow, oldCol = m_focusCol;
        m_focusRow = row;
        m_focusCol = col;
        RedrawCell(oldRow, oldCol);
        PostBeginEdit();
    }
    DefaultLButtonDown(point);
}

void CMyEditGrid::OnLButtonUp(const QPoint& point) {
    if (m_focusRow >= 0 && m_editing && m_editKind == EGC_BUTTON) {
        EndEdit();
        // With the row at -1, a following OnClick on the same cell sees a change and sets the
        // focus cell anew.
        m_focusRow = -1;
    }
    DefaultLButtonUp(point);
}

// An open edit belongs to the old focus cell, so it ends before the focus moves.
void CMyEditGrid::OnClick(const NMITEMACTIVATE* nm) {
    if (m_editing)
        EndEdit();
    const int row = nm->iItem, col = nm->iSubItem;
    if (row != m_focusRow || col != m_focusCol) {
        RedrawCell(m_focusRow, m_focusCol);
        m_focusRow = row;
        m_focusCol = col;
        if (row < 0)
            return;
        RedrawCell(row, col);
    }
    if (row < 0 || GetCellKind(row, col) != EGC_CHECK)
        return;
    CRect r;
    CellRect(row, col, &r);
    // Only a 20 pixel wide strip in the middle of the cell reacts. A cell from 50 to 150 gives
    // left 90, so x from 90 to 109 counts.
    const int left = r.left + (r.Width() - 20) / 2;
    if (nm->ptX >= left && nm->ptX < left + 20)
        PostBeginEdit();
}

// Scrolling moves the cells away from under the editor, so the edit is dropped as with Esc.
void CMyEditGrid::OnUserScroll() {
    HideEditor();
}
