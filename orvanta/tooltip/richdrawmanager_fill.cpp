// Background fills: solid colour and the banded linear gradients.
#include "orvanta/tooltip/richdrawmanager.h"

#include "orvanta/tooltip/richdrawmanager_dib.h"

#include <QPainter>

namespace {

// Fills (left, top, right, bottom), cut to the image, with one opaque colour.
void FillSolid(QImage& dc, int64_t left, int64_t top, int64_t right, int64_t bottom,
               COLORREF colour) {
    const richdraw::Area a =
        richdraw::ClipToImage(left, top, right, bottom, dc.width(), dc.height());
    if (a.Empty())
        return;
    QPainter painter(&dc);
    // Source mode replaces the old pixels, alpha included, instead of mixing the colour with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(a.x, a.y, a.w, a.h), ToQColor(colour));
}

// The rectangle in places as the pixels it covers on a device of the ratio.
CRect RectInPixels(const CRect& rect, qreal ratio) {
    // Edges are converted one by one rather than as origin and size, so two rectangles that share
    // an edge in places still share it in pixels.
    return CRect(richdraw::ToPixels(rect.left, ratio), richdraw::ToPixels(rect.top, ratio),
                 richdraw::ToPixels(rect.right, ratio), richdraw::ToPixels(rect.bottom, ratio));
}

// One colour channel of band k. The weights 64 - k and k add up to 64, which the shift divides
// out. Band 0 is exactly from, while band 63 stops just short of to: from 0 to 255 it gives 255 *
// 63 >> 6 = 251.
int BandChannel(int from, int to, int k) {
    return (from * (64 - k) + to * k) >> 6;
}

}  // namespace

void CRichDrawManager::FillLinearGradient(QImage& dc, const CRect& rect, COLORREF from, COLORREF to,
                                          bool horizontal) {
    if (!richdraw::IsDevice(dc))
        return;
    if (const qreal ratio = dc.devicePixelRatio(); ratio != 1) {
        // The recursion relies on the view having ratio 1 and writing to the memory of dc, because
        // the view is dropped after the call.
        QImage pixels = richdraw::PixelView(dc);
        FillLinearGradient(pixels, RectInPixels(rect, ratio), from, to, horizontal);
        return;
    }
    // Widened before subtracting, since the distance between two int edges may not fit an int.
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    if (width <= 0 || height <= 0)
        return;
    for (int k = 0; k < 64; ++k) {
        const COLORREF band = RGB(BandChannel(GetRValue(from), GetRValue(to), k),
                                  BandChannel(GetGValue(from), GetGValue(to), k),
                                  BandChannel(GetBValue(from), GetBValue(to), k));
        if (horizontal) {
            // The end of band k is computed like the start of band k + 1, and band 63 ends at
            // exactly width, so the bands leave no gap and do not overlap. With width 100 they
            // begin 0 to 1, 1 to 3, 3 to 4.
            const int64_t x0 = rect.left + (k * width >> 6);
            // Under 64 pixels some bands are empty and skipped: with width 10 the first one drawn
            // is k = 6, covering column 0.
            const int64_t x1 = rect.left + ((k + 1) * width >> 6);
            if (x1 > x0)
                FillSolid(dc, x0, rect.top, x1, rect.bottom, band);
        } else {
            const int64_t y0 = rect.top + (k * height >> 6);
            const int64_t y1 = rect.top + ((k + 1) * height >> 6);
            if (y1 > y0)
                FillSolid(dc, rect.left, y0, rect.right, y1, band);
        }
    }
}

// Chooses the fill by comparing effect numbers, so it depends on the enum order: two-colour
// gradients, centred ones, three-colour ones, then the patterns from EFFECT_NOISE to EFFECT_METAL.
void CRichDrawManager::FillEffect(QImage& dc, int effect, const CRect& rect, COLORREF begin,
                                  COLORREF mid, COLORREF end, uint8_t granularity,
                                  uint8_t coloring) {
    if (!richdraw::IsDevice(dc))
        return;
    // A device of another ratio is filled in its pixels: gradients and patterns at its density.
    if (const qreal ratio = dc.devicePixelRatio(); ratio != 1) {
        QImage pixels = richdraw::PixelView(dc);
        FillEffect(pixels, effect, RectInPixels(rect, ratio), begin, mid, end, granularity,
                   coloring);
        return;
    }
    // A number outside the known effects gives a plain fill in begin.
    if (effect < EFFECT_HGRADIENT || effect > EFFECT_METAL) {
        FillSolid(dc, rect.left, rect.top, rect.right, rect.bottom, begin);
        return;
    }
    if (effect >= EFFECT_NOISE) {
        const richdraw::Area visible = richdraw::ClipToImage(rect.left, rect.top, rect.right,
                                                             rect.bottom, dc.width(), dc.height());
        // The pattern formulas divide by the width and height of the rectangle, so an empty one
        // must not reach them.
        if (rect.IsRectEmpty() || visible.Empty())
            return;
        // Both rectangles are passed because shades follow the position in the whole rectangle,
        // while only the visible pixels are computed.
        RenderPattern(effect, rect,
                      CRect(visible.x, visible.y, visible.x + visible.w, visible.y + visible.h),
                      begin, mid, end, granularity, coloring);
        // The canvas holds the visible part of the rectangle, in palette indices.
        const QList<QRgb> palette = m_dibPattern.colorTable();
        for (int r = 0; r < visible.h; ++r) {
            const uchar* src = m_dibPattern.constScanLine(r);
            QRgb* dst = richdraw::DevicePixel(dc, visible.x, visible.y + r);
            for (int c = 0; c < visible.w; ++c) dst[c] = palette[src[c]] | richdraw::kOpaque;
        }
        return;
    }
    begin &= richdraw::kRgbMask;
    mid &= richdraw::kRgbMask;
    end &= richdraw::kRgbMask;
    const bool horizontal =
        effect == EFFECT_HGRADIENT || effect == EFFECT_HCGRADIENT || effect == EFFECT_3HGRADIENT;
    if (effect <= EFFECT_VGRADIENT) {
        FillLinearGradient(dc, rect, begin, end, horizontal);
        return;
    }
    // A centred gradient runs begin, end, begin; a three-colour one runs begin, mid, end.
    const bool threeColours = effect >= EFFECT_3HGRADIENT;
    CRect first = rect;
    CRect second = rect;
    if (horizontal) {
        // Both halves meet at one split, and an odd pixel goes to the second: 10 to 21 splits at
        // 15, giving 5 and 6 columns.
        first.right = second.left = int(rect.left + (int64_t(rect.right) - rect.left) / 2);
    } else {
        first.bottom = second.top = int(rect.top + (int64_t(rect.bottom) - rect.top) / 2);
    }
    FillLinearGradient(dc, first, begin, threeColours ? mid : end, horizontal);
    FillLinearGradient(dc, second, threeColours ? mid : end, threeColours ? end : begin,
                       horizontal);
}
