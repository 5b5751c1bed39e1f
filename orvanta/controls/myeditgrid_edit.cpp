// The wizard grid's in-place editors: opening the one that fits the focus cell, storing its
// text, and closing it.

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimeEdit>

#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/gridvalues.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/myeditgrid.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/platform/codepage.h"

namespace {

constexpr int kListEditorHeight = 250;
// Up to nine options the scroll bar is switched off; from ten on it may appear.
constexpr int kOptionsWithoutBar = 9;

// Options of the drop-down list: 24 pixels high, centred, 1 pixel below the top.
class OptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The fixed height has to match the division in OpenList that works out how many rows the
        // list shows.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     CMyEditGrid::kOptionHeight);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The mouse and the keyboard light a row alike. The base paint is not called, so the style
        // adds nothing of its own.
        const bool lit = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        p->fillRect(option.rect, lit ? GetSysColor(COLOR_HIGHLIGHT) : ToQColor(CMyEditGrid::kCell));
        p->setPen(lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ToQColor(CMyEditGrid::kText));
        p->setFont(option.font);
        const QRect text = option.rect.adjusted(0, 1, 0, 0);
        p->drawText(text, Qt::AlignHCenter | Qt::AlignTop, index.data().toString());
    }
};

// The drop-down list: its closing up is told to the grid.
class GridComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onCloseUp;
    void hidePopup() override {
        // The list is closed first, so the callback finds it already hidden.
        QComboBox::hidePopup();
        if (onCloseUp)
            onCloseUp();
    }
};

// The editors' colours: dark blue text on the light cell colour.
void PaintAsCell(QWidget* editor) {
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, ToQColor(CMyEditGrid::kText));
    pal.setColor(QPalette::Base, ToQColor(CMyEditGrid::kCell));
    pal.setColor(QPalette::Window, ToQColor(CMyEditGrid::kCell));
    editor->setPalette(pal);
}

// The short date of the system with a four-digit year.
QString ShortDateWithCentury() {
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The test keeps a format that already has four digits from being doubled to eight; "dd.MM.yy"
    // becomes "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

}  // namespace

// Opens the focus cell for editing. Mode 1 matters for edit boxes alone: caret at the end instead
// of the whole text selected. The method may return without opening anything, so callers should
// ask IsEditing() afterwards.
void CMyEditGrid::BeginEdit(int mode, LRESULT* result) {
    if (result)
        *result = 0;
    if (m_focusRow < 0 || m_focusCol < 0)
        return;
    if (!IsCellEditable(m_focusRow, m_focusCol)) {
        // The owner hears EGN_CELLCHANGED here although no text was stored; its handler can't take
        // the code as proof of a new value.
        SendCellNotify(EGN_CELLCHANGED);
        return;
    }
    // Discards what the open editor holds; EndEdit must come first if the value is to be kept. It
    // also has to precede the change of m_editKind, by which HideEditor knows that a pressed
    // button needs redrawing.
    if (m_editing)
        HideEditor();
    CRect rect;
    if (!CellRect(m_focusRow, m_focusCol, &rect))
        return;
    rect.left += 1;
    rect.bottom -= 1;
    // A cell that is not fully visible is not edited.
    const CRect client = GetClientRect();
    // The right edge may pass the item area by up to two pixels: with a client right of 300, a
    // cell ending at 302 opens and one ending at 303 does not.
    if (rect.right - 2 > client.right || rect.bottom > client.bottom)
        return;
    // An editor can open before the first drawing after a change of height or character set, and
    // it needs the new fonts and code page.
    EnsureFonts();
    const int kind = GetCellKind(m_focusRow, m_focusCol);
    // EndEdit and HideEditor go by this copy, so a SetCellKind during editing doesn't change how
    // the open editor is read.
    m_editKind = kind;
    switch (kind) {
        case EGC_LIST:
            OpenList(rect);
            break;
        case EGC_CHECK:
            // A check box is done at once: it toggles, tells the owner and leaves m_editing false,
            // so no EndEdit follows. "0" becomes "1"; "1" or an empty text becomes "0".
            StoreCellText(m_focusRow, m_focusCol,
                          CellText(m_focusRow, m_focusCol) != "0" ? "0" : "1");
            m_modified = true;
            SendCellNotify(EGN_CELLCHANGED);
            return;
        case EGC_BUTTON:
            // Pressing just sets the state that DrawButtonCell reads; the owner is told when
            // EndEdit releases the button.
            m_editing = true;
            RedrawCell(m_focusRow, m_focusCol);
            return;
        case EGC_DATE:
        case EGC_TIME:
            OpenPicker(kind, rect);
            break;
        default:
            OpenEditBox(kind, rect, mode);
            break;
    }
    // Cleared after the opening, because the picker and the edit box take the typed characters as
    // their start text.
    m_typed.clear();
    m_editing = true;
}

void CMyEditGrid::OpenList(const CRect& rect) {
    auto* combo = new GridComboBox(viewport());
    combo->setObjectName(QStringLiteral("9995"));
    combo->setFont(m_listFont);
    combo->setItemDelegate(new OptionDelegate(combo));
    PaintAsCell(combo->view());
    // Must be set before the notifications below: AddOption and ClearOptions work on m_combo and
    // do nothing while it is null.
    m_combo = combo;
    const LRESULT count = SendCellNotify(EGN_GETOPTIONCOUNT);
    combo->view()->setVerticalScrollBarPolicy(count > kOptionsWithoutBar ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    SendCellNotify(EGN_FILLOPTIONS);
    // The first option that begins with the cell text, case ignored.
    const QString text = Decode(CellText(m_focusRow, m_focusCol));
    // Without a match findText gives -1 and no option is current.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchStartsWith));
    // 250 / 24 gives ten rows at most before the list scrolls.
    combo->setMaxVisibleItems(std::max(1, kListEditorHeight / kOptionHeight));
    combo->setGeometry(rect.ToQRect());
    m_optionChosen = false;
    QPointer<GridComboBox> guard(combo);
    // A choice (the same option or another) is stored through a click posted to the grid;
    // Qt closes the list before it tells the choice, so a close without one is judged after.
    connect(combo, &QComboBox::activated, this, [this, guard] {
        // Set at once, while the storing is posted. On a choice the close-up posts its check
        // first, then this flag is set; when the check runs it sees the flag and leaves the editor
        // to the click. On Esc the flag stays false and the check closes the editor.
        m_optionChosen = true;
        PostCall(this, [this, guard] {
            // By the time the call runs, this list may be gone or another editor open in its
            // place; the click would then hit the wrong edit.
            if (!guard || m_activeEditor != guard.data())
                return;
            CRect r;
            CellRect(m_focusRow, m_focusCol, &r);
            NMITEMACTIVATE nm;
            nm.hdr.hwndFrom = this;
            nm.hdr.code = NM_CLICK;
            nm.iItem = m_focusRow;
            nm.iSubItem = m_focusCol;
            nm.ptX = (r.left + r.right) / 2;
            nm.ptY = (r.top + r.bottom) / 2;
            OnClick(&nm);
        });
    });
    combo->onCloseUp = [this, guard] {
        PostCall(this, [this, guard] {
            if (guard && m_activeEditor == guard.data() && !m_optionChosen)
                HideEditor();
        });
    };
    // The combo box must be visible and in place before its popup opens, as the popup is
    // positioned by it.
    ShowEditor(combo);
    combo->showPopup();
}

void CMyEditGrid::OpenPicker(int kind, const CRect& rect) {
    QDateTimeEdit* picker = nullptr;
    const QByteArray text = GridPickerText(CellText(m_focusRow, m_focusCol), m_typed);
    const QDateTime now = QDateTime::currentDateTime();
    if (kind == EGC_DATE) {
        auto* edit = new QDateEdit(viewport());
        // Display and storage differ: the picker shows the system's order, while EditedText stores
        // dd.MM.yyyy. 5 March 2024 may show as 3/5/2024 and is stored as 05.03.2024.
        edit->setDisplayFormat(ShortDateWithCentury());
        // The current time fills the half of the value that the cell does not hold, as the current
        // date does for a time cell; EditedText reads back just the date or the time.
        edit->setDateTime(GridPickerDate(text, now.time()));
        picker = edit;
    } else {
        auto* edit = new QTimeEdit(viewport());
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        edit->setTime(GridPickerTime(text, now.date()).time());
        picker = edit;
    }
    picker->setObjectName(QStringLiteral("9996"));
    picker->setFont(m_cellFont);
    picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    PaintAsCell(picker);
    picker->setGeometry(QRect(rect.left + 2, rect.top + 1, rect.Width() - 2, rect.Height()));
    m_dateTime = picker;
    ShowEditor(picker);
}

void CMyEditGrid::OpenEditBox(int kind, const CRect& rect, int mode) {
    auto* edit = new QLineEdit(viewport());
    edit->setObjectName(QStringLiteral("9994"));
    edit->setFrame(false);
    if ((GetColumnFormat(m_focusCol) & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        edit->setAlignment(Qt::AlignHCenter);
    // The pattern also accepts an empty text, so the box can be cleared. Hex cells get no
    // validator; GridHexText handles their text when it is read.
    if (kind == EGC_DECIMAL || kind == EGC_DIGITS)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setFont(m_cellFont);
    // A limit of 0 leaves Qt's own maximum in place.
    if (m_textLimit != 0)
        edit->setMaxLength(m_textLimit);
    // Typed characters replace the cell's text instead of being added to it.
    edit->setText(Decode(m_typed.isEmpty() ? CellText(m_focusRow, m_focusCol) : m_typed));
    edit->setTextMargins(2, 0, 2, 0);
    PaintAsCell(edit);
    edit->setGeometry(rect.ToQRect());
    edit->selectAll();
    // With "5" typed to open the box, a selected text would be overwritten by the next key; with
    // the caret at the end, a following "7" gives "57".
    if (mode == 1) {
        edit->deselect();
        edit->end(false);
    }
    m_edit = edit;
    ShowEditor(edit);
}

void CMyEditGrid::ShowEditor(QWidget* editor) {
    // The filter goes in before the focus moves, so the grid sees the editor's events from its
    // first focus event on.
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    m_activeEditor = editor;
}

// Reads the open editor as the text to store, in the grid's code page. The editor pointers clear
// themselves when Qt deletes the widget, and an empty text results then.
QByteArray CMyEditGrid::EditedText(int kind) const {
    switch (kind) {
        case EGC_LIST:
            return m_combo ? Encode(m_combo->currentText()) : QByteArray();
        case EGC_DATE:
            return m_dateTime ? Encode(m_dateTime->date().toString(QStringLiteral("dd.MM.yyyy")))
                              : QByteArray();
        case EGC_TIME:
            return m_dateTime ? Encode(m_dateTime->time().toString(QStringLiteral("HH:mm:ss")))
                              : QByteArray();
        default:
            break;
    }
    const QByteArray text = m_edit ? Encode(m_edit->text()) : QByteArray();
    switch (kind) {
        case EGC_DECIMAL:
            return GridDecimalText(text);
        case EGC_HEX:
            return GridHexText(text);
        case EGC_DIGITS:
            return GridDigitsText(text);
        default:
            return GridPlainText(text);
    }
}

// Stores, closes, then tells the owner, and returns TRUE if the owner answers 0. Another answer
// gives FALSE, but nothing is rolled back: the text is already in the cell and the editor is
// closed.
BOOL CMyEditGrid::EndEdit() {
    if (!m_editing || m_focusRow < 0 || m_focusCol < 0)
        return FALSE;
    const int kind = m_editKind;
    if (kind == EGC_CHECK)
        return TRUE;
    // A button's text is its caption; storing here would wipe it, as there is no editor to read.
    if (kind != EGC_BUTTON)
        StoreCellText(m_focusRow, m_focusCol, EditedText(kind));
    // Closed before the owner is told, so a handler that moves the focus cell or begins another
    // edit doesn't meet the old editor.
    HideEditor();
    m_modified = true;
    return SendCellNotify(EGN_CELLCHANGED) == 0;
}

void CMyEditGrid::HideEditor() {
    if (!m_editing)
        return;
    // Cleared first, so a nested call, caused by the hiding or the change of focus below, returns
    // at once. The button's redraw further down also needs it false to draw the button raised.
    m_editing = false;
    if (QWidget* editor = m_activeEditor.data()) {
        // Without the filter, the events of hiding no longer reach the grid. Deletion is deferred
        // because this can run inside one of the editor's own event handlers.
        editor->removeEventFilter(this);
        editor->hide();
        editor->deleteLater();
    }
    m_activeEditor = nullptr;
    if (m_editKind == EGC_BUTTON)
        RedrawCell(m_focusRow, m_focusCol);
    // Gives the keys back to the grid; a hidden editor would leave the focus to whichever widget
    // Qt picks.
    setFocus(Qt::OtherFocusReason);
}
