// The table's rows, columns and cell storage.

#include <algorithm>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/smarttable.h"

// Keeps two lists, one of row headings and one of data, in step with a row-major matrix that owns
// the cell objects. Inserting or deleting a row changes both lists and shifts the matrix the same
// way, so a row has one number everywhere. SetCell makes cells on demand; the other cell accessors
// go through GetCell, whose null for an empty or outside position they must handle. m_usedRows
// limits the shifting on insert, and DeleteAll ends a page by raising m_page, which the posted
// notifications check.
std::unique_ptr<CSmartCell>& CSmartTable::Slot(int row, int col) {
    return m_cells[size_t(row) * kMaxColumns + size_t(col)];
}

// With 120 places to a row, row 2, column 3 is at 2 * 120 + 3 = 243. Nothing is checked here: a
// caller must have tested the position with Inside or taken it from the lists' counts.
const std::unique_ptr<CSmartCell>& CSmartTable::Slot(int row, int col) const {
    return m_cells[size_t(row) * kMaxColumns + size_t(col)];
}

// Tests against the matrix size, not the current counts, so a cell can be stored before its row or
// column has been added to the lists.
bool CSmartTable::Inside(int row, int col) const {
    return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxColumns;
}

// Only the list gains a column. Cells already stored keep their column index, so their place in
// the matrix does not follow the new column.
int CSmartTable::InsertColumn(int col, const QByteArray& heading, int format, int width) {
    if (GetColumnCount() >= kMaxColumns)
        return -1;
    return m_dataList->InsertColumn(col, heading, format, width);
}

int CSmartTable::InsertRow(int row, const QByteArray& heading) {
    if (GetRowCount() >= kMaxRows || row < 0)
        return -1;
    // A row past the count goes at the end, where the lists put it.
    const int at = m_dataList->InsertItem(row, "");
    // The heading goes in by the same row number as the data item; both lists must answer with the
    // same position, or the matrix is left untouched.
    const int atHeading = m_rowList->InsertItem(row, heading);
    if (at < 0 || at != atHeading)
        return -1;
    // Rows at and below move down one; what stood in the last row goes. Only rows that can
    // hold cells are moved, so adding rows at the end stays cheap.
    const auto rowStart = [this](int r) { return m_cells.begin() + ptrdiff_t(r) * kMaxColumns; };
    // With 5 used rows and an insert at 2, rows 2 to 4 move to 3 to 5 and 6 rows count as used.
    // The move runs backward because source and target overlap. In a full matrix last is 2047, so
    // the target ends at the last row and never passes the end.
    if (at < m_usedRows) {
        const int last = std::min(m_usedRows, kMaxRows - 1);
        std::move_backward(rowStart(at), rowStart(last), rowStart(last + 1));
        m_usedRows = std::min(m_usedRows + 1, kMaxRows);
    }
    // The moved-from places are empty already; this also clears a cell stored here earlier when
    // the row was not shifted.
    for (int c = 0; c < kMaxColumns; ++c) Slot(at, c).reset();
    // The data list's item data is the row's heading colour, see SetRowColor. The caller's own
    // value from SetRowData lives in the row list's item data, so the two do not collide.
    m_dataList->SetItemData(at, kHeadingText);
    return at;
}

void CSmartTable::DeleteRow(int row) {
    const int n = GetRowCount();
    if (row < 0 || row > n - 1)
        return;
    m_dataList->DeleteItem(row);
    m_rowList->DeleteItem(row);
    const auto rowStart = [this](int r) { return m_cells.begin() + ptrdiff_t(r) * kMaxColumns; };
    // With 5 rows and row 1 deleted, rows 2 to 4 move to 1 to 3 and row 4 is cleared. For the last
    // row the range is empty and only the clearing is left. m_usedRows is not lowered: it is an
    // upper bound, and a value too high only makes a later insert move empty places.
    std::move(rowStart(row + 1), rowStart(n), rowStart(row));
    for (int c = 0; c < kMaxColumns; ++c) Slot(n - 1, c).reset();
}

void CSmartTable::DeleteColumn(int col) {
    const int n = GetRowCount();
    const int c = GetColumnCount();
    // Column 0 cannot be deleted this way; only DeleteAll takes it out.
    if (col <= 0 || col >= c)
        return;
    m_dataList->DeleteColumn(col);
    for (int r = 0; r < n; ++r) {
        // Moving left to right is what keeps this correct: each place is emptied into its left
        // neighbour before it receives the next cell. The last column's cell is then dropped.
        for (int i = col; i < c - 1; ++i) Slot(r, i) = std::move(Slot(r, i + 1));
        Slot(r, c - 1).reset();
    }
}

void CSmartTable::DeleteAll() {
    // Nothing of the page going may reach the next one: an open editor is closed unstored
    // and the posts still on their way are dropped when they arrive.
    CloseEditor();
    ++m_page;
    // A button still held belongs to the old page; forgetting it here keeps its release from
    // touching a cell of the next one.
    m_pressedButton = -1;
    m_focusRow = 0;
    m_focusCol = 0;
    m_firstVisibleColumn = -1;
    m_dataList->DeleteAllItems();
    m_rowList->DeleteAllItems();
    while (m_dataList->GetColumnCount() > 0) m_dataList->DeleteColumn(0);
    // The whole matrix is cleared, not just the counted rows and columns, since SetCell accepts
    // positions beyond the counts.
    for (auto& cell : m_cells) cell.reset();
    m_usedRows = 0;
}

int CSmartTable::GetRowCount() const {
    return m_dataList->GetItemCount();
}

int CSmartTable::GetColumnCount() const {
    return m_dataList->GetColumnCount();
}

// Column -1 stands for the row heading column, which is column 0 of the other list.
BOOL CSmartTable::SetColumnHeading(int col, const QByteArray& text) {
    return col == -1 ? m_rowList->SetColumnHeading(0, text)
                     : m_dataList->SetColumnHeading(col, text);
}

QByteArray CSmartTable::GetRowHeading(int row) const {
    return m_rowList->GetItemText(row, 0);
}

BOOL CSmartTable::SetRowHeading(int row, const QByteArray& text) {
    // An unchanged heading counts as success and costs no repaint.
    if (GetRowHeading(row) == text)
        return TRUE;
    const BOOL done = m_rowList->SetItemText(row, 0, text);
    CRect r;
    if (done && m_rowList->GetItemRect(row, &r, LVIR_BOUNDS))
        m_rowList->RedrawRect(r);
    return done;
}

void CSmartTable::SetRowColor(int row, COLORREF color) {
    // The colour is kept with the data row but shown in the heading, so the row list is the one
    // repainted. Setting the same colour again does nothing.
    if (row < 0 || row >= GetRowCount() || m_dataList->GetItemData(row) == color)
        return;
    m_dataList->SetItemData(row, color);
    CRect r;
    if (m_rowList->GetItemRect(row, &r, LVIR_BOUNDS))
        m_rowList->RedrawRect(r);
}

void CSmartTable::SetRowData(int row, uintptr_t data) {
    if (row >= 0 && row < GetRowCount())
        m_rowList->SetItemData(row, data);
}

uintptr_t CSmartTable::GetRowData(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rowList->GetItemData(row) : 0;
}

BOOL CSmartTable::SetColumnWidth(int col, int width) {
    return m_dataList->SetColumnWidth(col, width);
}

int CSmartTable::GetColumnWidth(int col) const {
    return col < 0 ? m_rowList->GetColumnWidth(0) : m_dataList->GetColumnWidth(col);
}

void CSmartTable::SetBackgroundColor(COLORREF color) {
    // Existing cells carry a background of their own and are recoloured one by one; the list's
    // colour covers the area without cells.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (CSmartCell* cell = GetCell(r, c))
                cell->SetBackground(color);
    m_dataList->SetBkColor(color);
}

// Creates the cell or changes the kind of the existing one, then stores text and value. The text
// is replaced even when it is empty, so a caller that wants to keep it must pass it again. A null
// value leaves a number, check, time or icon as it was, but for a button or text callback it is
// stored as the new null pointer.
BOOL CSmartTable::SetCell(int row, int col, int kind, const QByteArray& text, const void* value) {
    if (!Inside(row, col))
        return FALSE;
    std::unique_ptr<CSmartCell>& slot = Slot(row, col);
    if (!slot) {
        slot = std::make_unique<CSmartCell>(this, kind);
        // InsertRow shifts only rows below this bound, so it must rise with every new cell.
        m_usedRows = std::max(m_usedRows, row + 1);
    }
    else
        slot->SetKind(kind);
    CSmartCell& cell = *slot;
    cell.SetText(text);
    switch (kind) {
        case SCK_TEXT:
            if (text.isEmpty() && value)
                cell.SetText(QByteArray(static_cast<const char*>(value)));
            break;
        case SCK_DECIMAL:
        case SCK_HEX:
        case SCK_CODE:
        case SCK_OPTIONS:
            if (value)
                cell.SetValue(*static_cast<const int*>(value));
            break;
        case SCK_CHECK:
        case SCK_RADIO:
            if (value)
                cell.SetCheck(*static_cast<const BYTE*>(value));
            break;
        case SCK_DATETIME:
        case SCK_DATE:
        case SCK_TIME:
            if (value)
                cell.SetTime(*static_cast<const CTime*>(value));
            break;
        case SCK_BUTTON:
            cell.SetButtonCallback(
                reinterpret_cast<CSmartCell::ButtonCallback>(const_cast<void*>(value)));
            break;
        case SCK_CALLBACK:
            cell.SetTextCallback(
                reinterpret_cast<CSmartCell::TextCallback>(const_cast<void*>(value)));
            break;
        case SCK_ICON:
            if (value)
                cell.SetIconIndex(*static_cast<const int*>(value));
            break;
        default:
            break;
    }
    RedrawCell(row, col);
    return TRUE;
}

BOOL CSmartTable::SetCellValue(int row, int col, int kind, const void* value) {
    return SetCell(row, col, kind, QByteArray(), value);
}

BOOL CSmartTable::SetCellText(int row, int col, const QByteArray& text) {
    CSmartCell* cell = GetCell(row, col);
    // An existing cell keeps its kind and takes the text; an empty position gets a new text cell.
    // Outside the matrix SetCell returns FALSE.
    if (!cell)
        return SetCell(row, col, SCK_TEXT, text, nullptr);
    cell->SetText(text);
    RedrawCell(row, col);
    return TRUE;
}

CSmartCell* CSmartTable::GetCell(int row, int col) const {
    return Inside(row, col) ? Slot(row, col).get() : nullptr;
}

size_t CSmartTable::GetCellValue(int row, int col, void* out, size_t size) const {
    const CSmartCell* cell = GetCell(row, col);
    return cell ? cell->GetValue(out, size) : 0;
}

QByteArray CSmartTable::GetCellText(int row, int col) const {
    const CSmartCell* cell = GetCell(row, col);
    return cell ? cell->GetText() : QByteArray();
}

void CSmartTable::SetCellData(int row, int col, const void* data) {
    if (CSmartCell* cell = GetCell(row, col))
        cell->SetUserData(data);
}

const void* CSmartTable::GetCellData(int row, int col) const {
    const CSmartCell* cell = GetCell(row, col);
    return cell ? cell->GetUserData() : nullptr;
}

void CSmartTable::SetCellTextLimit(int row, int col, int limit) {
    if (CSmartCell* cell = GetCell(row, col))
        cell->SetTextLimit(limit);
}

void CSmartTable::SetCellReadOnly(int row, int col, BOOL on) {
    if (CSmartCell* cell = GetCell(row, col))
        cell->SetReadOnly(on);
}

void CSmartTable::SetCellDisabled(int row, int col, BOOL on) {
    if (CSmartCell* cell = GetCell(row, col))
        cell->SetDisabled(on);
}

BOOL CSmartTable::IsCellReadOnly(int row, int col) const {
    const CSmartCell* cell = GetCell(row, col);
    return cell && cell->IsReadOnly();
}

BOOL CSmartTable::IsCellDisabled(int row, int col) const {
    const CSmartCell* cell = GetCell(row, col);
    return cell && cell->IsDisabled();
}

BOOL CSmartTable::AddCellOption(int row, int col, const QByteArray& text) {
    CSmartCell* cell = GetCell(row, col);
    return cell && cell->GetKind() == SCK_OPTIONS && cell->AddOption(text);
}

void CSmartTable::ClearCellOptions(int row, int col) {
    if (CSmartCell* cell = GetCell(row, col); cell && cell->GetKind() == SCK_OPTIONS)
        cell->ClearOptions();
}

BOOL CSmartTable::SetCellIcon(int row, int col, int slot, BOOL redraw) {
    CSmartCell* cell = GetCell(row, col);
    // FALSE also means that the icon is already the one asked for, so the result tells whether
    // something changed. Slots run from 0 to 22.
    if (!cell || cell->GetKind() != SCK_ICON || slot < 0 || slot > 22 ||
        cell->GetIconIndex() == slot)
        return FALSE;
    cell->SetIconIndex(slot);
    if (redraw)
        RedrawCell(row, col);
    return TRUE;
}
