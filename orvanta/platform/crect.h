#pragma once
// A rectangle with left, top, right and bottom, right and bottom exclusive, as the window code
// computes its geometry. Converted to QRect only explicitly, because QRect's right() and
// bottom() are inclusive.

#include <QRect>
#include <algorithm>

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    explicit CRect(const QRect& r)
        : left(r.x()), top(r.y()), right(r.x() + r.width()), bottom(r.y() + r.height()) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool PtInRect(const QPoint& p) const { return PtInRect(p.x(), p.y()); }

    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
    void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
    // Intersection of a and b; an empty result is all zeros.
    bool IntersectRect(const CRect& a, const CRect& b) {
        *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
        if (IsRectEmpty())
            *this = CRect();
        return !IsRectEmpty();
    }

    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
