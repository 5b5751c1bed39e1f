#pragma once
// A report list of our own, with the behaviour the table and the grid build on: a header,
// columns with format, width and sub-item, items with texts, data and states, one focused
// item moved by the default keys, rows of the height the parent gives (WM_MEASUREITEM),
// owner drawing (WM_DRAWITEM to the parent), whole-row vertical and pixel horizontal
// scrolling, and the press, click, double click and right click a report list reports.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <vector>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"

class CHeaderCtrl;
class QKeyEvent;

class CListCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    void SetDlgCtrlID(int id) { m_id = id; }
    int GetDlgCtrlID() const { return m_id; }
    // Texts are 8-bit in this code page.
    void SetCodePage(int codePage);
    QString Decode(const QByteArray& text) const;
    QByteArray Encode(const QString& text) const;

    // Columns. A column's sub-item is the item text it shows (its own index by default).
    int InsertColumn(int col, const QByteArray& heading, int format = 0, int width = 60,
                     int subItem = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetColumnWidth(int col) const;
    BOOL SetColumnWidth(int col, int width);
    int GetColumnFormat(int col) const;
    QByteArray GetColumnHeading(int col) const;
    BOOL SetColumnHeading(int col, const QByteArray& heading);
    int GetHeaderFormat(int col) const;
    void SetHeaderFormat(int col, int format);
    // Left edge of the column in unscrolled pixels; the total width for col = count.
    int ColumnLeft(int col) const;
    // Widest text of the column's heading and items, in the list's font.
    int WidestText(int col) const;

    // Items; an index past the count inserts at the end.
    int InsertItem(int item, const QByteArray& text);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const { return int(m_items.size()); }
    BOOL SetItemText(int item, int subItem, const QByteArray& text);
    QByteArray GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, uintptr_t data);
    uintptr_t GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    // The tick of an item's check box (lists with LVS_EX_CHECKBOXES).
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);
    // The focused (LVNI_FOCUSED) or selected item after start, or -1.
    int GetNextItem(int start, int flags) const;

    // Geometry, in the coordinates of the item area (below the header).
    int GetItemHeight() const;
    // Forgets the measured row height; the parent is asked again (a dialog that creates its
    // list before it can answer for its page asks once it can).
    void RemeasureItems();
    BOOL GetItemRect(int item, CRect* rect, int code) const;
    BOOL GetSubItemRect(int item, int subItem, int code, CRect* rect) const;
    int HitTest(const QPoint& point) const;
    int SubItemHitTest(const QPoint& point, int* subItem) const;
    CRect GetClientRect() const;
    int GetTopIndex() const;
    // Rows that fit whole into the item area.
    int GetCountPerPage() const;
    // Scrolls the item into view, whole (partialOK false) or at least partly.
    BOOL EnsureVisible(int item, BOOL partialOK);
    // Scrolls by pixels; vertical amounts are taken in whole rows.
    BOOL Scroll(const QSize& size);
    int GetScrollPos(int bar) const;
    // The scroll range with the window system's meaning: rows 0 to count - 1 (vertical) or
    // pixels 0 to total width - 1 (horizontal); (0, 0) when everything fits.
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;

    // Looks.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    void SetGridLines(bool on);
    // LVS_EX_GRIDLINES, LVS_EX_CHECKBOXES (a check box before each item, ticked and cleared
    // by a click on it or the space key) and LVS_EX_FULLROWSELECT (the selection spans the
    // row, not the first column's label alone).
    void SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    // Colours of the item texts and of the area behind them (drawn lists).
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    void SetTextBkColor(COLORREF color);
    COLORREF GetTextBkColor() const { return m_textBkColor; }
    // The check box of an item, in item-area coordinates; empty without check boxes.
    CRect GetCheckBoxRect(int item) const;
    void SetOwnerDraw(bool on) { m_ownerDraw = on; }
    void SetHeaderHeight(int height);
    int HeaderHeight() const { return m_headerHeight; }
    CHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    // Replaces the header by a subclass; the list owns it.
    void SetHeaderCtrl(CHeaderCtrl* header);
    void ShowScrollBars(bool vertical, bool horizontal);
    // Repaints the rectangle of the item area at once.
    void RedrawRect(const CRect& rect);
    // The header's question to the list: true refuses the drag or fit of a divider.
    bool RefusesHeader(UINT code, int item);

protected:
    // Owner drawing: WM_DRAWITEM to the parent. Without owner drawing, the texts.
    virtual void DrawItem(DRAWITEMSTRUCT* dis);
    // The row height: WM_MEASUREITEM to the parent; its answer, else the font's height.
    virtual int MeasureItem();
    // Notifications: WM_NOTIFY to the parent window.
    virtual LRESULT NotifyParent(NMHDR* hdr);
    virtual bool OnHeaderNotify(const NMHEADER&) { return false; }

    // Input. The defaults are the list's own behaviour.
    virtual void OnKeyDown(UINT vk, const QKeyEvent* e);
    virtual void OnKeyUp(UINT, const QKeyEvent*) {}
    virtual void OnChar(QChar) {}
    virtual void OnLButtonDown(const QPoint& point);
    virtual void OnLButtonUp(const QPoint& point);
    virtual void OnLButtonDblClk(const QPoint& point);
    virtual void OnRButtonUp(const QPoint& point);
    virtual void OnMouseMove(const QPoint&) {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseWheel(int delta);
    // Called before the user scrolls the list with its bars or the wheel.
    virtual void OnUserScroll() {}

    void DefaultKeyDown(UINT vk);
    void DefaultLButtonDown(const QPoint& point);
    void DefaultLButtonUp(const QPoint& point);
    void DefaultMouseWheel(int delta);
    void SendItemActivate(UINT code, const QPoint& point);

    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Column {
        QByteArray heading;
        int format = 0;
        int width = 0;
        int subItem = 0;
        int headerFormat = 0;
    };
    struct Item {
        std::vector<QByteArray> texts;
        uintptr_t data = 0;
        UINT state = 0;
    };

    void UpdateScrollBars();
    void SettleLayout() const;
    void LayoutHeader();
    void DrawGridLines(QPainter& p) const;
    void MoveFocusTo(int item);
    void BeginDoubleClick(const QPoint& point);
    int TotalWidth() const { return ColumnLeft(GetColumnCount()); }

    std::vector<Column> m_columns;
    std::vector<Item> m_items;
    CHeaderCtrl* m_header = nullptr;
    int m_id = 0;
    int m_codePage = 1252;
    mutable int m_itemHeight = 0;  // 0 until measured
    int m_headerHeight = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0x000000;
    COLORREF m_textBkColor = 0xFFFFFF;
    bool m_gridLines = false;
    bool m_checkBoxes = false;
    bool m_fullRowSelect = false;
    bool m_ownerDraw = false;
    bool m_pressed = false;       // a left press waits for its release
    bool m_rightPressed = false;  // a right press waits for its release
    bool m_skipRelease = false;   // the release of a double click's second press
    QPoint m_pressPoint;
    // Double clicks are told by the presses' time stamps and places.
    ulong m_lastPressTime = 0;
    QPoint m_lastPressPos;
    bool m_clickCanDouble = false;  // the last press may begin a double click
    bool m_doubleHandled = false;   // the double click's press was taken; Qt's own event follows
};
