// The table's mouse and keys: presses, clicks and double clicks on cells, push buttons, the
// check-box rows' menu, and the keys the lists hand on.

#include <QCursor>
#include <QLineEdit>
#include <QMenu>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/virtualkeys.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"

namespace {

// Turns the lists' mouse and key notifications into table actions. OnListNotify sorts them by
// code; a press on a button cell sets it down and records it in m_pressedButton, and the click or
// key release that follows fires it or lets it up. Clicks move the focus and operate check, radio
// and button cells, while a double click or a typed character opens an editor through BeginEdit. A
// push button's callback arrives later, through OnButtonReleased.
constexpr int kCheckAllText = 163;
constexpr int kUncheckAllText = 164;

// A character the cell's text, stored in the table's code page, can hold.
bool CodePageHolds(char32_t ch, int codePage) {
    // A character missing from the code page does not survive the trip there and back, so the
    // comparison fails.
    const QString text = QString::fromUcs4(&ch, 1);
    return DecodeCodePage(EncodeCodePage(text, codePage), codePage) == text;
}

// The first character typed into a cell of the kind starts its edit.
bool KindAccepts(int kind, char32_t ch, int codePage) {
    // Tests the first character only; what follows is typed into the open editor.
    const bool digit = ch >= '0' && ch <= '9';
    switch (kind) {
        case SCK_CODE:
            return digit;
        case SCK_DECIMAL:
            return digit || ch == '-';
        case SCK_HEX:
            return digit || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
        default:
            return QChar::isPrint(ch) && CodePageHolds(ch, codePage);
    }
}

}  // namespace

LRESULT CSmartTable::OnListNotify(const NMHDR* hdr) {
    if (!hdr)
        return 0;
    // Mouse actions and key releases count only from the data list, while key presses are taken
    // from both, so the arrow keys also work from the headings. The code also decides which record
    // the header is part of, so each cast must match its case.
    const bool fromData = hdr->idFrom == uintptr_t(kDataId);
    switch (hdr->code) {
        case NM_LDOWN:
            if (fromData) {
                const auto* nm = reinterpret_cast<const NMSMARTCELL*>(hdr);
                if (CSmartCell* cell = GetCell(nm->row, nm->col);
                    cell && cell->GetKind() != SCK_ICON)
                    PressButton(nm->row, nm->col);
            }
            return 0;
        case NM_CLICK:
            if (fromData)
                OnListClick(reinterpret_cast<const NMITEMACTIVATE*>(hdr));
            return 0;
        case NM_DBLCLK:
            if (fromData)
                OnListDblClk(reinterpret_cast<const NMITEMACTIVATE*>(hdr));
            return 0;
        case NM_RCLICK:
            if (fromData)
                OnListRClick(reinterpret_cast<const NMITEMACTIVATE*>(hdr));
            return 0;
        case NM_KEYDOWN:
            OnListKeyDown(reinterpret_cast<const NMKEY*>(hdr));
            return 0;
        case NM_CHAR:
            if (fromData)
                OnListKeyUp(reinterpret_cast<const NMKEY*>(hdr));
            return 0;
        default:
            return 0;
    }
}

void CSmartTable::PressButton(int row, int col) {
    CSmartCell* cell = GetCell(row, col);
    // One button can be down at a time. This also makes repeated presses of a held space bar
    // harmless.
    if (!cell || cell->GetKind() != SCK_BUTTON || m_pressedButton >= 0)
        return;
    cell->SetCheck(1);
    RedrawCell(row, col);
    SelectCell(row, col);
    // Row and column share one int: row 3, column 2 gives 3 * 65536 + 2 = 196610. Columns stay
    // below 120 and rows below 2048, so the value is never negative and -1 can mean that no button
    // is down.
    m_pressedButton = row << 16 | col;
}

void CSmartTable::ReleasePressedButton() {
    if (m_pressedButton < 0)
        return;
    const int row = m_pressedButton >> 16, col = m_pressedButton & 0xFFFF;
    // Forgotten first, so a second call does nothing; the cell itself may be gone by now and is
    // then skipped.
    m_pressedButton = -1;
    if (CSmartCell* cell = GetCell(row, col)) {
        cell->SetCheck(0);
        RedrawCell(row, col);
    }
}

void CSmartTable::ActivateCell(int row, int col) {
    CSmartCell* cell = GetCell(row, col);
    if (row < 0 || col < 0 || !cell)
        return;
    // A button that is down was already selected by PressButton.
    if (!(cell->GetKind() == SCK_BUTTON && m_pressedButton >= 0))
        SelectCell(row, col);
    const int kind = cell->GetKind();
    // These kinds act on a single activation. Others only take the focus here and wait for a
    // double click or typing.
    if (kind == SCK_CHECK || kind == SCK_RADIO || kind == SCK_BUTTON)
        BeginEdit(nullptr, nullptr);
}

void CSmartTable::OnListClick(const NMITEMACTIVATE* nm) {
    if (m_pressedButton < 0) {
        ActivateCell(nm->iItem, nm->iSubItem);
        return;
    }
    // The button fires only if the click ends on the cell where it began; elsewhere it just comes
    // up. The release below also covers a read-only or disabled button, for which BeginEdit
    // returns early.
    if (nm->iItem == m_pressedButton >> 16 && nm->iSubItem == (m_pressedButton & 0xFFFF))
        ActivateCell(nm->iItem, nm->iSubItem);
    ReleasePressedButton();
}

void CSmartTable::OnListDblClk(const NMITEMACTIVATE* nm) {
    if (GetCell(nm->iItem, nm->iSubItem))
        BeginEdit(nm, nullptr);
}

void CSmartTable::OnListRClick(const NMITEMACTIVATE* nm) {
    const int row = nm->iItem, col = nm->iSubItem;
    if (row == -1 || col == -1)
        return;
    SelectCell(row, col);
    const CSmartCell* a = GetCell(row, 0);
    const CSmartCell* b = GetCell(row, 1);
    // The menu belongs to rows whose first two columns are both check boxes.
    if (!a || !b || a->GetKind() != SCK_CHECK || b->GetKind() != SCK_CHECK)
        return;
    QMenu menu(this);
    QAction* checkAll = menu.addAction(InterfaceText(kCheckAllText));
    QAction* uncheckAll = menu.addAction(InterfaceText(kUncheckAllText));
    checkAll->setData(ID_CHECK_ALL);
    uncheckAll->setData(ID_UNCHECK_ALL);
    // The menu runs its own event loop, during which the page may change, so the cell pointers
    // from above are not used after it. A dismissed menu returns null and matches neither command.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == checkAll)
        OnCheckAll(true);
    else if (chosen == uncheckAll)
        OnCheckAll(false);
}

void CSmartTable::OnCheckAll(bool tick) {
    // The row is fixed here because the owner may move the focus while it handles a notification.
    const int row = m_focusRow;
    const unsigned page = m_page;
    for (int col = 0; col < GetColumnCount() && page == m_page; ++col) {
        CSmartCell* cell = GetCell(row, col);
        // Cells already in the wanted state are passed over: ticking a row of 5 check boxes with 2
        // ticked sends 3 notifications.
        if (!cell || cell->GetKind() != SCK_CHECK || bool(cell->GetCheck()) == tick)
            continue;
        cell->SetCheck(tick);
        // Sent at once; an owner that shows another page meanwhile ends the loop.
        SendCellNotify(STN_CELLCHANGED, row, col);
    }
    if (page == m_page)
        RedrawRow(row);
}

void CSmartTable::OnButtonReleased(int row, int col) {
    CSmartCell* cell = GetCell(row, col);
    if (!cell)
        return;
    cell->SetCheck(0);
    RedrawCell(row, col);
    // The kind is checked again because the cell may have changed since the call was posted. The
    // callback comes last, as it may rebuild the table and with it this cell; it receives the
    // column, not the row.
    if (cell->GetKind() == SCK_BUTTON && cell->GetButtonCallback())
        cell->GetButtonCallback()(col);
}

void CSmartTable::OnListKeyDown(const NMKEY* nm) {
    const int r = m_focusRow, q = m_focusCol;
    const int n = GetRowCount(), m = GetColumnCount();
    const int k = m_dataList->GetCountPerPage();
    int row = r, col = q;
    switch (nm->nVKey) {
        case VK_SPACE:
            m_spaceHeld = true;
            // The press only sets a button down; the space bar's release fires it, through
            // OnListKeyUp.
            PressButton(r, q);
            return;
        case VK_PRIOR:
            // Paging stops at the ends. With 10 rows to a page, row 25 goes to 15 and row 5 to 0;
            // downward in a table of 30 rows, row 25 goes to 29.
            row = r < k ? 0 : r - k;
            break;
        case VK_NEXT:
            row = std::min(r + k, n - 1);
            break;
        case VK_END:
            row = n - 1;
            col = m - 1;
            break;
        case VK_HOME:
            row = col = 0;
            break;
        case VK_LEFT:
            col = std::max(0, q - 1);
            break;
        case VK_RIGHT:
            col = std::min(m - 1, q + 1);
            break;
        case VK_UP:
            row = std::max(0, r - 1);
            break;
        case VK_DOWN:
            row = std::min(n - 1, r + 1);
            break;
        default:
            return;
    }
    SelectCell(row, col);
}

void CSmartTable::OnListKeyUp(const NMKEY* nm) {
    // Cleared before the Ctrl test, so that letting go of space with Ctrl down does not leave it
    // marked as held.
    if (nm->nVKey == VK_SPACE)
        m_spaceHeld = false;
    if (nm->modifiers & Qt::ControlModifier)
        return;
    if (nm->nVKey == VK_DELETE) {
        // Only a request: the table deletes nothing itself.
        PostCellNotify(STN_CELLDELETE, m_focusRow, m_focusCol);
        return;
    }
    // Space acts by its key; any other key types the character its press produced. A release
    // whose press the list did not see types nothing.
    if (nm->nVKey == VK_SPACE || nm->typed)
        TypeIntoCell(nm->nVKey == VK_SPACE, nm->typed);
}

void CSmartTable::TypeIntoCell(bool space, char32_t ch) {
    CSmartCell* cell = GetCell(m_focusRow, m_focusCol);
    if (!cell || cell->IsReadOnly() || cell->IsDisabled())
        return;
    const int kind = cell->GetKind();
    // Relies on the typed kinds having the lowest numbers. Space operates or selects the cells
    // above them, and other characters are ignored there.
    if (kind > SCK_CODE) {
        if (space)
            ActivateCell(m_focusRow, m_focusCol);
        return;
    }
    // Space opens a text cell's editor empty.
    if (space ? kind != SCK_TEXT : !KindAccepts(kind, ch, m_codePage))
        return;
    BeginEdit(nullptr, nullptr);
    // BeginEdit may refuse, for example when the cell is partly scrolled out of view, so the
    // editor is looked up again instead of assumed.
    auto* edit = qobject_cast<QLineEdit*>(m_activeEditor.data());
    if (!m_editing || !edit)
        return;
    const QString text = space ? QString() : QString::fromUcs4(&ch, 1);
    // The typed character replaces the old text in the editor, with the caret behind it. The cell
    // itself is unchanged until the commit, so Esc still brings the old value back.
    edit->setText(text);
    edit->deselect();
    edit->setCursorPosition(int(text.size()));
}
