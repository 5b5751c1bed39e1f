/*
 * Shows log lines as rows that carry only a line number, leaving their look, tips and menus to the
 * owner's callbacks. AddItem and ResetContent change the Rows model, which notifies the view; the
 * view then asks Drawer to paint each visible row, and Drawer passes the row's number to drawItem.
 * Each callback may be unset and is tested before use.
 */
#include "orvanta/monitor/listboxex.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "orvanta/platform/colorref.h"

// The rows: line numbers, no text; a row's tip is the owner's.
class CListBoxEx::Rows : public QAbstractListModel {
public:
    explicit Rows(CListBoxEx* list) : QAbstractListModel(list), m_list(list) {}
    int rowCount(const QModelIndex& parent) const override {
        // A flat list: only the invisible root has rows, so a valid parent reports none.
        return parent.isValid() ? 0 : int(numbers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ToolTipRole || !m_list->rowTip || !index.isValid())
            return {};
        const QString tip = m_list->rowTip(index.row());
        // An empty text becomes an invalid QVariant, which Qt takes as no tip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    // The vector may change only between the begin and end calls; otherwise the view would keep
    // indexes to rows that are gone.
    void Reset(std::vector<int> rows) {
        beginResetModel();
        numbers = std::move(rows);
        endResetModel();
    }
    void Append(int number) {
        const int row = int(numbers.size());
        // Takes the first and last new row, both inclusive, hence row twice; it must come before
        // the push_back.
        beginInsertRows(QModelIndex(), row, row);
        numbers.push_back(number);
        endInsertRows();
    }
    std::vector<int> numbers;

private:
    CListBoxEx* m_list;
};

// Hands every row to the owner's drawing.
class CListBoxEx::Drawer : public QStyledItemDelegate {
public:
    explicit Drawer(CListBoxEx* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!m_list->drawItem)
            return;
        ListBoxDrawItem item;
        item.CtlID = 1050;
        item.itemID = index.row();
        // focusWidget() is asked of the window, so the row stays marked while the window is
        // inactive, provided the list would get its focus.
        item.selected =
            (option.state & QStyle::State_Selected) && m_list->window()->focusWidget() == m_list;
        item.dc = painter;
        item.rcItem = CRect(option.rect);
        item.itemData = m_list->GetItemData(index.row());
        // Keeps pen, font or clip changes made by the owner from reaching the next row.
        painter->save();
        m_list->drawItem(item);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(m_list->viewport()->width(), m_list->GetItemHeight());
    }

private:
    CListBoxEx* m_list;
};

// Rows and Drawer are given this list as parent, so Qt deletes them with it.
CListBoxEx::CListBoxEx(QWidget* parent) : QListView(parent), m_rows(new Rows(this)) {
    setModel(m_rows);
    setItemDelegate(new Drawer(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameShape(QFrame::Box);
}

CListBoxEx::~CListBoxEx() = default;

void CListBoxEx::SetItemHeight(int height) {
    m_nItemHeight = height;
    // With uniform item sizes the view reuses one measured height, so a new height needs a fresh
    // layout.
    doItemsLayout();
}

void CListBoxEx::ResetContent() {
    m_rows->Reset({});
}

int CListBoxEx::AddItem(int itemData) {
    m_rows->Append(itemData);
    return GetCount() - 1;
}

int CListBoxEx::GetCount() const {
    return int(m_rows->numbers.size());
}

int CListBoxEx::GetItemData(int index) const {
    // An index outside the list gives -1 instead of reading past the vector.
    return index >= 0 && index < GetCount() ? m_rows->numbers[size_t(index)] : -1;
}

void CListBoxEx::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        clearSelection();
        return;
    }
    setCurrentIndex(m_rows->index(index));
}

int CListBoxEx::GetCurSel() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

CRect CListBoxEx::GetItemRect(int index) const {
    // In viewport coordinates, so it moves with scrolling; an index outside the list gives an
    // empty rectangle.
    return CRect(visualRect(m_rows->index(index)));
}

void CListBoxEx::paintEvent(QPaintEvent* e) {
    // The erase: the time column's colour left of its width, the list colour right of it.
    {
        // The block ends this painter before QListView opens its own on the same viewport, as two
        // may not be active there at once. With a time width of 150 and a viewport of 500, the
        // fills cover 0 to 149 and 150 to 499.
        QPainter painter(viewport());
        const QRect all = viewport()->rect();
        painter.fillRect(QRect(0, 0, m_nTimeWidth, all.height()), ToQColor(0xD0A080));
        painter.fillRect(QRect(m_nTimeWidth, 0, all.width() - m_nTimeWidth, all.height()),
                         ToQColor(0xFFE7D9));
    }
    QListView::paintEvent(e);
}

void CListBoxEx::contextMenuEvent(QContextMenuEvent* e) {
    // Focus comes first, so the current row can be drawn as selected while the owner's panel or
    // menu is handled.
    setFocus(Qt::OtherFocusReason);
    // The keyboard's menu stands at the current row, wherever the pointer is.
    if (e->reason() == QContextMenuEvent::Keyboard && keyboardMenu)
        keyboardMenu();
    else if (contextMenu)
        contextMenu(e->globalPos());
    // Accepted even when no callback is set, so the event does not go on to the parent widget.
    e->accept();
}
