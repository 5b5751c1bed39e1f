// Pen-style frames and lines.
#include "orvanta/tooltip/richdrawmanager.h"

#include "orvanta/tooltip/richdrawmanager_dib.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace {

// Dash patterns of the pen styles, in pixels: 18/6 dashes, 3/3 dots and their mixtures.
QList<qreal> DashPixels(int style) {
    switch (style) {
        case CRichDrawManager::PEN_STYLE_DASH:
            return {18, 6};
        case CRichDrawManager::PEN_STYLE_DOT:
            return {3, 3};
        case CRichDrawManager::PEN_STYLE_DASHDOT:
            return {9, 6, 3, 6};
        case CRichDrawManager::PEN_STYLE_DASHDOTDOT:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

// A pen of the style, width and colour. Dash lengths stay in pixels whatever the width (Qt
// counts them in pen widths); a dash is never shorter than the pen is wide.
QPen StylePen(int style, int width, COLORREF colour, Qt::PenCapStyle cap) {
    QPen pen(ToQColor(colour));
    pen.setWidth(width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(Qt::MiterJoin);
    QList<qreal> dashes = DashPixels(style);
    if (!dashes.isEmpty()) {
        for (qreal& d : dashes) d = std::max<qreal>(d / width, 1.0);
        pen.setDashPattern(dashes);
    }
    return pen;
}

// Coordinates far outside the image are pulled in to a margin around it, which leaves what an
// axis-parallel line puts on the image unchanged and keeps the rasteriser's numbers small.
int64_t Pull(int64_t v, int size, int width) {
    const int64_t margin = 4 * int64_t(width) + 16;
    return std::clamp<int64_t>(v, -margin, size + margin);
}

void Polyline(QPainter& painter, const QImage& dc, int width, int64_t x0, int64_t y0, int64_t x1,
              int64_t y1, int64_t x2, int64_t y2) {
    const int W = dc.width();
    const int H = dc.height();
    const QPoint points[3] = {QPoint(int(Pull(x0, W, width)), int(Pull(y0, H, width))),
                              QPoint(int(Pull(x1, W, width)), int(Pull(y1, H, width))),
                              QPoint(int(Pull(x2, W, width)), int(Pull(y2, H, width)))};
    painter.drawPolyline(points, 3);
}

}  // namespace

void CRichDrawManager::DrawFrameRect(QImage& dc, const CRect& rect, COLORREF topLeft,
                                     COLORREF bottomRight, int style, int width) {
    DrawFrame(dc, rect.left, rect.top, rect.right, rect.bottom, topLeft, bottomRight, style, width);
}

void CRichDrawManager::DrawFrame(QImage& dc, int left, int top, int right, int bottom,
                                 COLORREF topLeft, COLORREF bottomRight, int style, int width) {
    if (!richdraw::IsDevice(dc) || style == PEN_STYLE_NONE || width <= 0)
        return;
    // A pen wider than the image covers it whole; a larger width draws nothing more.
    width = std::min(width, 2 * std::max(dc.width(), dc.height()) + 2);
    const int64_t half = width / 2;
    const int64_t l = left + half;
    const int64_t t = top + half;
    const int64_t r = right - half;
    const int64_t b = bottom - half;
    const int64_t in = 2 * int64_t(width);  // the second line of a double frame
    QPainter painter(&dc);
    painter.setPen(StylePen(style, width, topLeft, Qt::SquareCap));
    Polyline(painter, dc, width, l, b, l, t, r, t);
    if (style == PEN_STYLE_DOUBLE)
        Polyline(painter, dc, width, l + in, b - in, l + in, t + in, r - in, t + in);
    if (bottomRight != topLeft)
        painter.setPen(StylePen(style, width, bottomRight, Qt::SquareCap));
    Polyline(painter, dc, width, r, t, r, b, l, b);
    if (style == PEN_STYLE_DOUBLE)
        Polyline(painter, dc, width, r - in, t + in, r - in, b - in, l + in, b - in);
}

void CRichDrawManager::DrawStyledLine(QImage& dc, int x1, int y1, int x2, int y2, COLORREF colour,
                                      int style, int width) {
    if (!richdraw::IsDevice(dc) || style == PEN_STYLE_NONE || width <= 0)
        return;
    width = std::min(width, 2 * std::max(dc.width(), dc.height()) + 2);
    QPainter painter(&dc);
    // Flat ends: the line covers its start point and stops before its end point.
    painter.setPen(StylePen(style, width, colour, Qt::FlatCap));
    painter.drawLine(QLineF(x1, y1, x2, y2));
    if (style != PEN_STYLE_DOUBLE)
        return;
    const double in = 2.0 * width;
    double ya = y1, yb = y2, xa = x1, xb = x2;
    if (x1 != x2) {
        ya += in;
        yb += in;
    }
    if (ya != yb) {
        xa += in;
        xb += in;
    }
    painter.drawLine(QLineF(xa, ya, xb, yb));
}
