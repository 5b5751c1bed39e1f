#pragma once
// The header of the table's lists: items drawn in the header colours with the shared font
// Normal12, centred and cut with an ellipsis, a cut item's whole text in its tip; the arrow
// cursor everywhere, so the dividers show no sizing cursor.

#include "orvanta/controls/headerctrl.h"

class QFontMetrics;

class CMyHeaderCtrl : public CHeaderCtrl {
    Q_OBJECT
public:
    static constexpr unsigned kBackground = 0xD0A080;
    static constexpr unsigned kText = 0x400000;

    explicit CMyHeaderCtrl(CListCtrl* list);

protected:
    bool event(QEvent* e) override;
    void DrawItem(QPainter& p, int item, const CRect& rect, bool pressed) override;
    void OnSetCursor(int divider) override;
    void OnEraseBkgnd(QPainter& p) override;

private:
    // The place of an owner-drawn item's text: what shows of its rectangle, inside a margin of
    // two blanks.
    CRect TextPlace(const CRect& itemRect, const QFontMetrics& fm) const;
};
