#pragma once
// The header of a report list: one item per column, with the column's heading, width and
// format, scrolled with the list. Dividers can be dragged unless the list refuses.

#include <QWidget>

#include "orvanta/platform/crect.h"

class CListCtrl;
class QPainter;

class CHeaderCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CHeaderCtrl(CListCtrl* list);

    int GetItemCount() const;
    // Item rectangle in header coordinates (the list's horizontal scrolling applied).
    CRect GetItemRect(int item) const;
    // The item whose right divider lies within 4 pixels of x, or -1.
    int DividerAt(int x) const;
    CListCtrl* List() const { return m_list; }

protected:
    // Draws one item; an owner-drawn item (HDF_OWNERDRAW) is left to a subclass.
    virtual void DrawItem(QPainter& p, int item, const CRect& rect, bool pressed);
    // The cursor over the header; divider is the item whose divider is under the pointer.
    virtual void OnSetCursor(int divider);
    virtual void OnEraseBkgnd(QPainter& p);

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    CListCtrl* m_list;
    int m_tracking = -1;   // item whose divider is dragged
    int m_trackStart = 0;  // pointer x where the drag began
    int m_startWidth = 0;  // its width then
};
