// The table's in-place editors: opening one over the focus cell, storing its value, closing
// it; and the notifications the table posts to its owner.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "orvanta/controls/cellformat.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/dialogex.h"
#include "orvanta/sharedfonts.h"

namespace {

// Opens an editor over the focus cell, stores what was entered and tells the owner. BeginEdit
// picks the action by cell kind: text, list and date cells get a child widget through ShowEditor,
// while check, radio, button and icon cells act at once without one. An open editor ends in
// CommitEdit, which stores the value and then closes, or in CloseEditor alone, which drops it.
// m_editing and m_activeEditor must change together with the widget, as the event filter and the
// late calls rely on them to recognise the current editor.
constexpr int kListEditorHeight = 200;
// A stored time from before this year opens the picker at the current time instead.
constexpr int kFirstVisibleYear = 1990;

// The drop-down list editor; its closing up stores the choice.
class TableComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onCloseUp;
    // The base class closes the list first; the hook runs after it, whether or not a new item was
    // chosen.
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onCloseUp)
            onCloseUp();
    }
};

// Gives the display format for a date or time cell whose text is empty; a time cell takes the
// default branch.
const char* DefaultPickerFormat(int kind) {
    switch (kind) {
        case SCK_DATETIME:
            return "dd.MM.yyyy HH:mm";
        case SCK_DATE:
            return "dd.MM.yyyy";
        default:
            return "HH:mm";
    }
}

}  // namespace

void CSmartTable::PostCellNotify(UINT code, int row, int col) {
    // Each post carries its own cell; one made for a page that has gone since is dropped.
    const unsigned page = m_page;
    PostCall(this, [this, code, row, col, page] {
        if (page == m_page)
            SendCellNotify(code, row, col);
    });
}

LRESULT CSmartTable::SendCellNotify(UINT code, int row, int col) {
    // The record lives on this stack frame, so the owner may use it only while it handles the
    // message.
    NMSMARTCELL nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = uintptr_t(m_id);
    nm.hdr.code = code;
    nm.row = row;
    nm.col = col;
    return SendMessageTo(FindOwnerDialog(this), WM_NOTIFY, WPARAM(m_id),
                         reinterpret_cast<LPARAM>(&nm));
}

// Works on the focus cell, not on the one in hdr. hdr matters only when an editor is still open:
// that editor is dropped unstored and the cell in hdr becomes active first.
void CSmartTable::BeginEdit(const NMITEMACTIVATE* hdr, LRESULT* result) {
    if (result)
        *result = 0;
    if (m_editing) {
        CloseEditor();
        if (hdr)
            ActivateCell(hdr->iItem, hdr->iSubItem);
    }
    CSmartCell* cell = GetCell(m_focusRow, m_focusCol);
    if (!cell || cell->IsReadOnly() || cell->IsDisabled())
        return;
    CRect r;
    if (!CellLabelRect(m_focusRow, m_focusCol, &r))
        return;
    // Leaves out the grid lines at the left and at the bottom, so the editor does not cover them.
    r.left += 1;
    r.bottom -= 1;
    // A cell that is not fully visible is not edited.
    const CRect client = m_dataList->GetClientRect();
    // Two pixels may be cut off at the right, none at the bottom: with a client edge at 300, a
    // cell ending at 302 is edited and one ending at 303 is not.
    if (client.right < r.right - 2 || client.bottom < r.bottom)
        return;
    // The cell rectangle is relative to the list's viewport, but the editors are children of the
    // table, so it is mapped before use.
    const QPoint topLeft = m_dataList->viewport()->mapTo(this, QPoint(r.left, r.top));
    const CRect inTable(topLeft.x(), topLeft.y(), topLeft.x() + r.Width(),
                        topLeft.y() + r.Height());
    switch (cell->GetKind()) {
        case SCK_TEXT:
        case SCK_DECIMAL:
        case SCK_HEX:
        case SCK_CODE:
            OpenTextEditor(cell, inTable);
            break;
        case SCK_OPTIONS:
            OpenListEditor(cell, inTable);
            break;
        case SCK_DATETIME:
        case SCK_DATE:
        case SCK_TIME:
            OpenDateEditor(cell, inTable);
            break;
        case SCK_CHECK:
            cell->SetCheck(!cell->GetCheck());
            RedrawCell(m_focusRow, m_focusCol);
            PostCellNotify(STN_CELLCHANGED, m_focusRow, m_focusCol);
            break;
        case SCK_RADIO:
            SelectRadio();
            break;
        case SCK_BUTTON:
            FireButton();
            break;
        case SCK_ICON:
            // The table changes nothing in an icon cell; it only tells the owner, which decides
            // what follows.
            PostCellNotify(STN_CELLCHANGED, m_focusRow, m_focusCol);
            break;
        default:
            break;
    }
}

void CSmartTable::SelectRadio() {
    // Only the radio cells of the column take part; other cells keep their state.
    for (int row = 0; row < GetRowCount(); ++row) {
        CSmartCell* other = GetCell(row, m_focusCol);
        if (!other || other->GetKind() != SCK_RADIO)
            continue;
        // Ticks the focus row and clears the other radio cells, so one stays ticked in the column.
        // The owner gets a single notification, for the ticked cell, even if it was ticked before.
        other->SetCheck(row == m_focusRow);
        RedrawCell(row, m_focusCol);
    }
    PostCellNotify(STN_CELLCHANGED, m_focusRow, m_focusCol);
}

void CSmartTable::FireButton() {
    // Row, column and page are copied because the focus or the page may change before the posted
    // call runs. The callback is thus called later, not from inside the click or key handling,
    // while the button is drawn released at once.
    const int row = m_focusRow, col = m_focusCol;
    const unsigned page = m_page;
    PostCall(this, [this, row, col, page] {
        if (page == m_page)
            OnButtonReleased(row, col);
    });
    ReleasePressedButton();
    PostCellNotify(STN_CELLCHANGED, row, col);
}

void CSmartTable::OpenTextEditor(CSmartCell* cell, const CRect& rect) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("9994"));
    edit->setFont(GetSharedFont(SharedFont::Normal14));
    if ((m_dataList->GetColumnFormat(m_focusCol) & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        edit->setAlignment(Qt::AlignHCenter);
    if (cell->GetKind() == SCK_CODE)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The limit is set before the text, so a longer stored text is cut to it on opening. A limit
    // of 0 leaves the field's own default.
    if (cell->GetTextLimit() > 0)
        edit->setMaxLength(cell->GetTextLimit());
    edit->setText(DecodeCodePage(cell->DisplayText(), m_codePage));
    edit->setGeometry(rect.ToQRect());
    edit->selectAll();
    ShowEditor(edit);
}

void CSmartTable::OpenListEditor(CSmartCell* cell, const CRect& rect) {
    auto* combo = new TableComboBox(this);
    combo->setObjectName(QStringLiteral("9995"));
    combo->setFont(GetSharedFont(SharedFont::Normal12));
    cell->FillComboBox(combo);
    combo->setGeometry(rect.ToQRect());
    // As many items as fit into 200 pixels at the cell's height: 21 pixels give 9 items. The inner
    // max prevents a division by zero, the outer one keeps at least one item visible.
    combo->setMaxVisibleItems(std::max(1, kListEditorHeight / std::max(1, rect.Height())));
    // Qt closes the list before it sets the chosen item; the choice is stored after that.
    QPointer<QComboBox> guard(combo);
    combo->onCloseUp = [this, guard] {
        // By the time this runs the editor may have been closed or replaced, hence the guard and
        // the comparison with the active editor.
        PostCall(this, [this, guard] {
            if (guard && m_editing && m_activeEditor == guard.data())
                CommitEdit();
        });
    };
    ShowEditor(combo);
    // Opened last, when the combo is already the active editor, so that closing the list finds it
    // registered.
    combo->showPopup();
}

void CSmartTable::OpenDateEditor(CSmartCell* cell, const CRect& rect) {
    auto* picker = new QDateTimeEdit(this);
    picker->setObjectName(QStringLiteral("9993"));
    picker->setFont(GetSharedFont(SharedFont::Normal12));
    picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // For date and time cells the cell's text is the picker's format, not something shown to the
    // user as such.
    const QByteArray format = cell->GetText().isEmpty()
                                  ? QByteArray(DefaultPickerFormat(cell->GetKind()))
                                  : cell->GetText();
    picker->setDisplayFormat(DecodeCodePage(format, m_codePage));
    const CTime time =
        CTimeYear(cell->GetTime()) < kFirstVisibleYear ? CTimeNow() : cell->GetTime();
    picker->setDateTime(CTimeToDateTime(time));
    picker->setGeometry(rect.ToQRect());
    ShowEditor(picker);
}

void CSmartTable::ShowEditor(QWidget* editor) {
    editor->installEventFilter(this);
    editor->show();
    editor->raise();
    // Both are set before the focus moves, so the event filter can already recognise this editor.
    m_activeEditor = editor;
    m_editing = 1;
    editor->setFocus(Qt::OtherFocusReason);
}

bool CSmartTable::eventFilter(QObject* watched, QEvent* e) {
    // Esc in the editor undoes the typing. The key stops here: every other way of closing the
    // window takes what was typed, as Enter does.
    if (e->type() == QEvent::KeyPress && watched == m_activeEditor.data() && m_editing &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        CloseEditor();
        return true;
    }
    // An editor losing the keyboard focus stores its value; its own drop-down list taking
    // the focus does not count.
    if (e->type() == QEvent::FocusOut && watched == m_activeEditor.data() &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason && m_editing &&
        m_focusRow >= 0 && m_focusCol >= 0 && !KeepsFocus(m_activeEditor))
        CommitEdit();
    return QWidget::eventFilter(watched, e);
}

void CSmartTable::CommitEdit(CellNotice notice) {
    if (!m_editing || m_focusRow == -1 || m_focusCol < 0)
        return;
    CSmartCell* cell = GetCell(m_focusRow, m_focusCol);
    if (!cell || cell->GetKind() == SCK_BUTTON)
        return;
    // Copied before the editor closes, so the notification names the edited cell even if the focus
    // moves meanwhile.
    const int row = m_focusRow, col = m_focusCol, kind = cell->GetKind();
    QWidget* editor = m_activeEditor;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const QByteArray text = EncodeCodePage(edit->text(), m_codePage);
        int value = 0;
        if (kind == SCK_TEXT)
            SetCellText(row, col, text);
        else if (kind == SCK_DECIMAL)
            value = ReadCellDecimal(KeepOnly(text, IsDecimalOrMinus));
        else if (kind == SCK_HEX)
            value = int(ReadCellHex(KeepOnly(text, IsHexDigit)));
        else if (kind == SCK_CODE)
            value = int(ReadCellCode(KeepOnly(text, IsDecimalDigit)));
        // The number kinds are stored with an empty text, which also clears any text the cell had.
        // A text cell was stored above and must not come here, or its text would be lost.
        if (kind != SCK_TEXT)
            SetCell(row, col, kind, QByteArray(), &value);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // This is the item's index, or -1 when the combo has no current item.
        const int value = combo->currentIndex();
        SetCell(row, col, kind, QByteArray(), &value);
    } else if (auto* picker = qobject_cast<QDateTimeEdit*>(editor)) {
        const CTime time = CTimeFromDateTime(picker->dateTime());
        // The text is handed back because it holds the display format; SetCell would otherwise
        // empty it.
        SetCell(row, col, kind, cell->GetText(), &time);
    }
    // The value is stored before this, so the repaint on closing shows the new one.
    CloseEditor();
    if (notice == CellNotice::kSent)
        SendCellNotify(STN_CELLCHANGED, row, col);
    else
        PostCellNotify(STN_CELLCHANGED, row, col);
}

void CSmartTable::CloseEditor() {
    if (!m_editing)
        return;
    // Cleared first, so that the editor's loss of focus while it goes stores nothing.
    m_editing = 0;
    if (QWidget* editor = m_activeEditor.data()) {
        editor->removeEventFilter(this);
        editor->hide();
        // Deleted later, not here, because this can run inside the editor's own event, as with Esc
        // in the event filter.
        editor->deleteLater();
    }
    m_activeEditor = nullptr;
    RedrawCell(m_focusRow, m_focusCol);
    SetFocus();
}
