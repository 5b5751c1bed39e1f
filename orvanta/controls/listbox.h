#pragma once
// An owner-drawn list box of our own with rows of their own heights: rows hold item data and
// no strings, one current selection moved by the list-box keys and the mouse, a vertical
// scroll bar when the rows do not fit, and a selection change reported to the control itself
// (LBN_SELCHANGE) when the user makes it.

#include <QAbstractScrollArea>
#include <vector>

#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

class QKeyEvent;
class QPainter;

constexpr int LB_ERR = -1;

class CListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CListBox(QWidget* parent = nullptr);

    void SetDlgCtrlID(int id) { m_id = id; }
    int GetDlgCtrlID() const { return m_id; }

    int AddString(uintptr_t data);
    // Inserts at index (past the end or -1: at the end); returns the index or LB_ERR.
    int InsertString(int index, uintptr_t data);
    // Returns the rows left, or LB_ERR.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return int(m_rows.size()); }
    uintptr_t GetItemData(int index) const;
    int GetCurSel() const { return m_curSel; }
    // Sets the current selection without notification; LB_ERR (and none) for a bad index.
    int SetCurSel(int index);
    int GetTopIndex() const;
    BOOL GetItemRect(int index, CRect* rect) const;
    // The row under the point of the item area, or -1.
    int ItemFromPoint(const QPoint& point) const;
    CRect GetClientRect() const;
    // Repaints one row at once.
    void RedrawItem(int index);

protected:
    // Row heights are asked once per row, when it is added.
    virtual int MeasureItem(int, uintptr_t) { return 16; }
    virtual void DrawItem(QPainter& p, int index, const CRect& rect, bool selected) = 0;
    // Paints the item area before the rows.
    virtual void OnEraseBkgnd(QPainter& p);
    // The user changed the selection (LBN_SELCHANGE).
    virtual void OnSelChange() {}
    virtual void OnKeyDown(UINT vk);
    // The cursor over a point of the item area.
    virtual void OnSetCursor(const QPoint&) {}

    void DefaultKeyDown(UINT vk);
    void EnsureVisible(int index);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Row {
        uintptr_t data = 0;
        int height = 16;
    };
    void UpdateScrollBar();
    int RowTop(int index) const;

    std::vector<Row> m_rows;
    int m_curSel = -1;
    int m_id = 0;
    bool m_pressed = false;  // a left press on a row waits for its release
};
