// Placement, shape and shadow grey of a tip.
#include "orvanta/tooltip/tipgeometry.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The three valid codes of a side are consecutive, so a range test names the side; code 3 fails
// it.
bool IsBelow(UINT d) {
    return d <= 2;
}
bool IsAbove(UINT d) {
    return d >= 16 && d <= 18;
}
bool IsRightOf(UINT d) {
    return d >= 32 && d <= 34;
}
bool IsLeftOf(UINT d) {
    return d >= 48 && d <= 50;
}

// Step 2: turns the alignment along a horizontal edge, or the side of a vertical pair.
UINT FitHorizontally(UINT d, QPoint pt, const CRect& w, int m, const CRect& s) {
    // The codes below and above the point share their cases because only the low bits change here.
    // With a window 200 wide, margin 16, a screen from 0 to 1920 and the point at x = 1800, code 0
    // would end at 1984, while the end alignment starts at 1616, so d becomes 1. When neither
    // alignment fits, the centre is taken: 0 | 2 and 1 ^ 3 both give 2.
    switch (d) {
        case 0:
        case 16:
            if (pt.x() + w.right - m > s.right)
                d = pt.x() - w.right + m < s.left ? d | 2 : d ^ 1;
            break;
        case 1:
        case 17:
            if (pt.x() - w.right + m < s.left)
                d = pt.x() + w.right - m > s.right ? d ^ 3 : d ^ 1;
            break;
        case 2:
        case 18:
            // A centred tip is kept unless the point lies within the margin of a screen edge: 2 ^
            // 2 gives start at the left edge, 2 ^ 3 gives end at the right.
            if (pt.x() - s.left <= m)
                d ^= 2;
            else if (s.right - pt.x() <= m)
                d ^= 3;
            break;
        default:
            // 32 ^ 16 is 48 and back, with the alignment kept. The opposite side is not tested for
            // room, so a tip that fits on neither side still turns once.
            if (IsRightOf(d) && pt.x() + w.right > s.right)
                d ^= 16;
            else if (IsLeftOf(d) && pt.x() - w.right < s.left)
                d ^= 16;
            break;
    }
    return d;
}

// Step 3: turns the side of a horizontal pair, or the alignment along a vertical edge.
UINT FitVertically(UINT d, QPoint pt, const CRect& w, int m, const CRect& s) {
    // The same rules on the other axis. The default branch now handles the tips below and above
    // the point, whose alignment FitHorizontally has already settled; turning their side by 16
    // leaves it alone.
    switch (d) {
        case 32:
        case 48:
            if (pt.y() + w.bottom - m > s.bottom)
                d = pt.y() - w.bottom + m < s.top ? d | 2 : d ^ 1;
            break;
        case 33:
        case 49:
            if (pt.y() - w.bottom + m < s.top)
                d = pt.y() + w.bottom - m > s.bottom ? d ^ 3 : d ^ 1;
            break;
        case 34:
        case 50:
            if (pt.y() - s.top <= m)
                d ^= 2;
            else if (s.bottom - pt.y() <= m)
                d ^= 3;
            break;
        default:
            if (IsBelow(d) && pt.y() + w.bottom > s.bottom)
                d ^= 16;
            else if (IsAbove(d) && pt.y() - w.bottom < s.top)
                d ^= 16;
            break;
    }
    return d;
}

// A centred anchor at half the extent, shifted so that the window keeps to [low, high) when it
// fits; a window wider than the screen is left to the clamps.
int CentredAnchor(int extent, int at, int low, int high) {
    // For extent 200 on a screen from 0 to 1920, a point at 1870 would end the window at 1970, so
    // the anchor moves from 100 to 150 and the window ends at 1920. A point at 40 gives 100 - 60 =
    // 40, and the window starts at 0.
    int a = extent / 2;
    if (at + extent / 2 > high) {
        if (at - extent / 2 >= low)
            a += at + extent / 2 - high;
    } else if (at - extent / 2 < low) {
        a -= low - (at - extent / 2);
    }
    return a;
}

// Steps 4 to 6: the anchor point across and along its edge, then the clamps.
QPoint PlaceAnchor(UINT d, QPoint pt, const CRect& w, int m, const CRect& s) {
    QPoint a;
    const UINT align = d & 3;
    if (IsVerticalTip(d)) {
        // The anchor is where the window touches the point, so the window's top-left corner lands
        // at pt - a. A tip below touches with its top edge, one above with its bottom edge.
        a.setY(IsBelow(d) ? w.top : w.bottom);
        a.setX(align == 0   ? w.left + m
               : align == 1 ? w.right - m
                            : CentredAnchor(w.right, pt.x(), s.left, s.right));
        // Each alignment is clamped at one edge: start and centre at the left, end at the right.
        // An end tip 200 wide with margin 16 and its point at x = 1910 would reach 1926 on a
        // screen ending at 1920; the anchor then moves from 184 to 190.
        if (align != 1 && pt.x() - a.x() < s.left)
            a.setX(pt.x() - s.left);
        if (align == 1 && pt.x() + w.right - a.x() > s.right)
            a.setX(w.right - s.right + pt.x());
    } else {
        a.setX(IsRightOf(d) ? w.left : w.right);
        a.setY(align == 0   ? w.top + m
               : align == 1 ? w.bottom - m
                            : CentredAnchor(w.bottom, pt.y(), s.top, s.bottom));
        if (align != 1 && pt.y() - a.y() < s.top)
            a.setY(pt.y() - s.top);
        if (align == 1 && pt.y() + w.bottom - a.y() > s.bottom)
            a.setY(w.bottom - s.bottom + pt.y());
    }
    return a;
}

}  // namespace

// Fits the direction first and derives the anchor from the result, since the anchor's edge depends
// on the final side. For a code outside the twelve, window is just the body, and anchor, body and
// text stay as the caller passed them.
UINT ComputePlacement(UINT d, QPoint pt, QPoint& anchor, CRect& body, CRect& window, CRect& text,
                      const TipSizes& sizes, const CRect& screen) {
    window = body;
    if (!IsTipDirection(d))
        return d;
    const int h = sizes[TIPSIZE_ANCHORHEIGHT];
    const int m = sizes[TIPSIZE_ANCHORMARGIN];
    // The window can grow before the turns because they never change bit 0x20: a vertical tip
    // stays vertical, and both sides of a pair need the same extra strip.
    if (IsVerticalTip(d))
        window.bottom += h;
    else
        window.right += h;
    d = FitHorizontally(d, pt, window, m, screen);
    d = FitVertically(d, pt, window, m, screen);
    anchor = PlaceAnchor(d, pt, window, m, screen);
    // Only these two sides have the anchor strip before the body, at the top or the left. For the
    // others it follows the body, which stays at (0, 0).
    if (IsBelow(d)) {
        body.OffsetRect(0, h);
        text.OffsetRect(0, h);
    } else if (IsRightOf(d)) {
        body.OffsetRect(h, 0);
        text.OffsetRect(h, 0);
    }
    return d;
}

CRect AreaEndingAtPoint(QPoint point) {
    // Room for any tip above and left of the point (the markup is cut at 8192 places).
    constexpr int kRoom = 1 << 15;
    // The edges are exclusive, so + 1 keeps the point itself inside. A 200 x 100 window with
    // margin 16 asked for code 0 turns to 1, then to 17, and the right clamp puts its anchor at x
    // = 199, its last column.
    return CRect(point.x() - kRoom, point.y() - kRoom, point.x() + 1, point.y() + 1);
}

QRegion RoundRectRegion(const CRect& rect, int ellipseW, int ellipseH) {
    if (rect.IsRectEmpty())
        return {};
    if (ellipseW <= 1 || ellipseH <= 1)
        return QRegion(rect.ToQRect());
    // Drawn without antialiasing, then read back row by row; runs of equal rows make one band.
    QImage bits(rect.Width(), rect.Height(), QImage::Format_ARGB32);
    bits.fill(Qt::transparent);
    {
        // The painter's scope closes before the rows are read, so that the drawing is finished by
        // then.
        QPainter p(&bits);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The ellipse is limited to the rectangle, so oversized roundings give a full ellipse at
        // most.
        const double rx = std::min(ellipseW, rect.Width()) / 2.0;
        const double ry = std::min(ellipseH, rect.Height()) / 2.0;
        p.drawRoundedRect(QRectF(0, 0, rect.Width(), rect.Height()), rx, ry);
    }
    std::vector<QRect> bands;
    // Finds the first covered pixel and the one past the last. One span per row is enough because
    // a rounded rectangle has no gaps within a row.
    auto rowSpan = [&](int y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
        auto on = [&](int x) { return qAlpha(line[x]) >= 128; };
        int l = 0;
        while (l < bits.width() && !on(l)) ++l;
        int r = bits.width();
        while (r > l && !on(r - 1)) --r;
        return std::pair{l, r};
    };
    for (int y = 0; y < bits.height(); ++y) {
        const auto [l, r] = rowSpan(y);
        if (l >= r)
            continue;
        const QRect row(rect.left + l, rect.top + y, r - l, 1);
        // QRect::bottom() is inclusive, hence the + 1 to find the adjoining row. Merging also
        // keeps the list as setRects() needs it: sorted from top to bottom, without overlaps.
        if (!bands.empty() && bands.back().left() == row.left() &&
            bands.back().width() == row.width() && bands.back().bottom() + 1 == row.top())
            bands.back().setBottom(row.top());
        else
            bands.push_back(row);
    }
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

QRegion MakeTipRegion(UINT d, QPoint a, int width, int height, const TipSizes& sizes) {
    const int h = sizes[TIPSIZE_ANCHORHEIGHT];
    const int aw = sizes[TIPSIZE_ANCHORWIDTH];
    const int m = sizes[TIPSIZE_ANCHORMARGIN];
    CRect q(0, 0, width, height);
    // The ends of the triangle's base, which lies on the body edge facing the point. A code
    // outside the twelve takes none of the branches below and leaves the body filling the window.
    QPoint p1, p2;
    const UINT align = d & 3;
    if (IsBelow(d)) {
        q.top += h;
        p1.ry() = p2.ry() = q.top;
    } else if (IsAbove(d)) {
        q.bottom -= h;
        p1.ry() = p2.ry() = q.bottom;
    } else if (IsRightOf(d)) {
        q.left += h;
        p1.rx() = p2.rx() = q.left;
    } else if (IsLeftOf(d)) {
        q.right -= h;
        p1.rx() = p2.rx() = q.right;
    }
    if (IsVerticalTip(d)) {
        // With width 200, margin 16 and base 12, start spans 16 to 28 and end 184 to 172. These
        // bases stay put when the clamps move the anchor, so the triangle then leans towards its
        // apex; a centred base follows the anchor.
        p1.rx() = align == 0 ? q.left + m : align == 1 ? q.right - m : a.x() - aw / 2;
        p2.rx() = align == 1 ? p1.x() - aw : p1.x() + aw;
    } else if (IsTipDirection(d)) {
        p1.ry() = align == 0 ? q.top + m : align == 1 ? q.bottom - m : a.y() - aw / 2;
        p2.ry() = align == 1 ? p1.y() - aw : p1.y() + aw;
    }
    // The body exactly: the round-rectangle regions of the other platform end one pixel short
    // of their right and bottom coordinates, which is what a "+ 1" there makes up for.
    QRegion region = RoundRectRegion(q, sizes[TIPSIZE_ROUNDX], sizes[TIPSIZE_ROUNDY]);
    // The plain sizes have no anchor width or height and so get the body alone.
    if (h != 0 && aw != 0 && IsTipDirection(d))
        region += QRegion(QPolygon({a, p1, p2}), Qt::OddEvenFill);
    return region;
}

QRegion FrameRegion(const QRegion& region, int width, int height) {
    // A pixel is inner when the pixels width to its left and right and height above and below it
    // are in the region too. For a row covering 0 to 9 and width 1, the inner part is 1 to 8 and
    // the frame keeps 0 and 9.
    const QRegion inner = region & region.translated(width, 0) & region.translated(-width, 0) &
                          region.translated(0, height) & region.translated(0, -height);
    return region - inner;
}

int ShadowGrey(int darkness, int transparency) {
    darkness = std::clamp(darkness, 0, 100);
    transparency = std::clamp(transparency, 0, 100);
    // g0 is the grey under an opaque tip, and transparency moves it towards white. Darkness 50
    // gives 128; transparency 50 then adds 127 * 50 / 100 = 63, giving 191. The clamps keep the
    // result within 0 to 255.
    const int g0 = int(std::lround(255.0 * (100 - darkness) / 100.0));
    return g0 + (255 - g0) * transparency / 100;
}
