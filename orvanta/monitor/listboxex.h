#pragma once
// The memory log's list: rows of a fixed height that hold no text of their own, only the number
// of a log line each; the owner draws every row and gives its tip. The part left of the time
// column's width is the time column's colour, the rest the pale list colour. A right click asks
// the owner for the filter panel, the Menu key for the same as a menu.

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <vector>

#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

class QPainter;

// One row to draw (the list box's own record: the program has two other draw-item records).
struct ListBoxDrawItem {
    UINT CtlID = 0;
    int itemID = -1;
    bool selected = false;  // the row is the current one and the list has the keyboard focus
    QPainter* dc = nullptr;
    CRect rcItem;
    int itemData = -1;  // the number of the row's line
};

class CListBoxEx : public QListView {
    Q_OBJECT
public:
    explicit CListBoxEx(QWidget* parent = nullptr);
    ~CListBoxEx() override;

    void SetTimeWidth(int width) { m_nTimeWidth = width; }
    int GetTimeWidth() const { return m_nTimeWidth; }
    // Height of every row, as the owner measures it.
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_nItemHeight; }

    void ResetContent();
    // Adds a row that refers to a line number; returns the row's index.
    int AddItem(int itemData);
    int GetCount() const;
    int GetItemData(int index) const;
    void SetCurSel(int index);
    int GetCurSel() const;
    CRect GetItemRect(int index) const;

    // The owner's drawing of a row, its filter panel at a screen point (a right click), the
    // same as a menu (the Menu key), and the tip of a row the pointer rests on (none when
    // empty).
    std::function<void(const ListBoxDrawItem&)> drawItem;
    std::function<void(const QPoint& screenPoint)> contextMenu;
    std::function<void()> keyboardMenu;
    std::function<QString(int index)> rowTip;

protected:
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    class Rows;
    class Drawer;

    Rows* m_rows;
    int m_nTimeWidth = 150;
    int m_nItemHeight = 20;
};
