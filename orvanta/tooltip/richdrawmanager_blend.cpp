// Blending one area onto another, drop shadows under a mask, and tiling.
#include "orvanta/tooltip/richdrawmanager.h"

#include "orvanta/res/artratios.h"
#include "orvanta/tooltip/richdrawmanager_dib.h"

#include <algorithm>

namespace {

using richdraw::Area;
using richdraw::Transfer;

// Per-pixel blend of the clipped transfer: every destination pixel := MixPixels(source, p,
// destination, 1 - p) with p from opacity(source pixel).
template <typename Opacity>
void BlendArea(QImage& dst, const Transfer& t, const QImage& src, Opacity opacity) {
    // Pixels with alpha are read where they are; other formats are converted first.
    QImage converted;
    const QImage* s = &src;
    int sx = t.sx, sy = t.sy;
    if (src.format() != QImage::Format_ARGB32) {
        converted = richdraw::DibArea(src, t.sx, t.sy, t.dst.w, t.dst.h);
        if (converted.isNull())
            return;
        s = &converted;
        sx = sy = 0;
    }
    for (int r = 0; r < t.dst.h; ++r) {
        const QRgb* sp = reinterpret_cast<const QRgb*>(s->constScanLine(sy + r)) + sx;
        QRgb* dp = richdraw::DevicePixel(dst, t.dst.x, t.dst.y + r);
        for (int c = 0; c < t.dst.w; ++c) {
            const double p = opacity(sp[c]);
            // A mix with weight 0 or 1 is exactly one of the two pixels.
            if (p == 0.0)
                dp[c] = (dp[c] & richdraw::kRgbMask) | richdraw::kOpaque;
            else if (p == 1.0)
                dp[c] = (sp[c] & richdraw::kRgbMask) | richdraw::kOpaque;
            else
                dp[c] = CRichDrawManager::MixPixels(sp[c], p, dp[c], 1.0 - p) | richdraw::kOpaque;
        }
    }
}

// Copies the transfer's block of a section-pixel source into the destination, opaque.
void CopyArea(QImage& dst, const Transfer& t, const QImage& dib) {
    for (int r = 0; r < t.dst.h; ++r) {
        const QRgb* sp = reinterpret_cast<const QRgb*>(dib.constScanLine(t.sy + r)) + t.sx;
        QRgb* dp = richdraw::DevicePixel(dst, t.dst.x, t.dst.y + r);
        for (int c = 0; c < t.dst.w; ++c) dp[c] = sp[c] | richdraw::kOpaque;
    }
}

int MakeOdd(int depth) {
    depth = std::max(depth, 0);
    return depth % 2 == 0 ? depth + 1 : depth;
}

// First tile start at or before 0 on an axis, so that tiles wholly before the image are skipped.
int64_t FirstTile(int64_t start, int64_t tile) {
    if (start >= 0)
        return start;
    return start + (-start) / tile * tile;
}

// Repeats the tile block over the area, all in pixels.
void TilePixels(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy,
                int tileW, int tileH) {
    if (tileW <= 0 || tileH <= 0 || w <= 0 || h <= 0)
        return;
    // The part of the tile block that lies inside the source, read once before any writing, so
    // that a source that is the destination itself tiles from its original pixels.
    const Area avail = richdraw::ClipToImage(sx, sy, int64_t(sx) + tileW, int64_t(sy) + tileH,
                                             src.width(), src.height());
    if (avail.Empty())
        return;
    const QImage tile = richdraw::DibArea(src, avail.x, avail.y, avail.w, avail.h);
    const int tox = avail.x - sx;  // where the readable part starts within the block
    const int toy = avail.y - sy;
    const int64_t right = std::min<int64_t>(int64_t(x) + w, dst.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + h, dst.height());
    for (int64_t cy = FirstTile(y, tileH); cy < bottom; cy += tileH) {
        const int64_t ch = std::min<int64_t>(tileH, int64_t(y) + h - cy);
        for (int64_t cx = FirstTile(x, tileW); cx < right; cx += tileW) {
            const int64_t cw = std::min<int64_t>(tileW, int64_t(x) + w - cx);
            const int64_t px = cx + tox;
            const int64_t py = cy + toy;
            const int64_t bw = std::min<int64_t>(cw - tox, avail.w);
            const int64_t bh = std::min<int64_t>(ch - toy, avail.h);
            if (bw <= 0 || bh <= 0 || px >= right || py >= bottom)
                continue;
            const Transfer t =
                richdraw::ClipTransfer(dst, int(px), int(py), int(bw), int(bh), tile, 0, 0);
            if (!t.dst.Empty())
                CopyArea(dst, t, tile);
        }
    }
}

}  // namespace

void CRichDrawManager::AlphaBlend(QImage& dst, int x, int y, int w, int h, const QImage& src,
                                  int sx, int sy, int percent) {
    if (!richdraw::IsDevice(dst) || percent <= 0)
        return;
    const Transfer t = richdraw::ClipTransfer(dst, x, y, w, h, src, sx, sy);
    if (t.dst.Empty())
        return;
    if (percent >= 100) {
        const QImage s = richdraw::DibArea(src, t.sx, t.sy, t.dst.w, t.dst.h);
        CopyArea(dst, Transfer{t.dst, 0, 0}, s);
        return;
    }
    const double p = percent / 100.0;
    BlendArea(dst, t, src, [p](QRgb) { return p; });
}

void CRichDrawManager::AlphaChannelBlend(QImage& dst, int x, int y, int w, int h, const QImage& src,
                                         int sx, int sy) {
    if (!richdraw::IsDevice(dst))
        return;
    const Transfer t = richdraw::ClipTransfer(dst, x, y, w, h, src, sx, sy);
    if (t.dst.Empty())
        return;
    BlendArea(dst, t, src, [](QRgb s) { return qAlpha(s) / 255.0; });
}

void CRichDrawManager::BoxSums(int tableW, int tableH, int bx, int by) {
    const int outW = tableW - bx + 1;
    const int outH = tableH - by + 1;
    m_blurFactors.clear();
    if (outW <= 0 || outH <= 0)
        return;
    // Along each row: sums of bx consecutive entries, sliding.
    m_blurRows.resize(size_t(outW) * tableH);
    for (int r = 0; r < tableH; ++r) {
        const double* in = &m_blurTable[size_t(r) * tableW];
        double* out = &m_blurRows[size_t(r) * outW];
        double sum = 0;
        for (int c = 0; c < bx; ++c) sum += in[c];
        out[0] = sum;
        for (int c = 1; c < outW; ++c) out[c] = sum += in[c + bx - 1] - in[c - 1];
    }
    // Down each column of those: sums of by consecutive row sums.
    m_blurFactors.resize(size_t(outW) * outH);
    const std::vector<double>& rows = m_blurRows;
    for (int c = 0; c < outW; ++c) {
        double sum = 0;
        for (int r = 0; r < by; ++r) sum += rows[size_t(r) * outW + c];
        m_blurFactors[c] = sum;
        for (int r = 1; r < outH; ++r) {
            sum += rows[size_t(r + by - 1) * outW + c] - rows[size_t(r - 1) * outW + c];
            m_blurFactors[size_t(r) * outW + c] = sum;
        }
    }
}

void CRichDrawManager::BlurMask(const QImage& mask, int w, int h, int bx, int by, int vx, int vy,
                                int vw, int vh) {
    // The shadow's w x h mask plane A: white, with the mask (its top left w x h) shrunk into the
    // rectangle inset by half the depths. Only the visible part (vx, vy, vw, vh) of A and the
    // half box around it are needed; beyond A's edges the plane reads white.
    const int ox = bx / 2;
    const int oy = by / 2;
    const int64_t sw = int64_t(w) - bx;
    const int64_t sh = int64_t(h) - by;
    auto plane = [&](int64_t u, int64_t v) -> double {
        if (u < ox || v < oy || u >= ox + sw || v >= oy + sh)
            return 255;
        const int64_t mu = (u - ox) * w / sw;
        const int64_t mv = (v - oy) * h / sh;
        if (mu >= mask.width() || mv >= mask.height())
            return 255;
        return qBlue(reinterpret_cast<const QRgb*>(mask.constScanLine(int(mv)))[mu]);
    };
    const int tableW = vw + bx - 1;
    const int tableH = vh + by - 1;
    m_blurTable.resize(size_t(tableW) * tableH);
    for (int r = 0; r < tableH; ++r)
        for (int c = 0; c < tableW; ++c)
            m_blurTable[size_t(r) * tableW + c] = plane(int64_t(vx) - ox + c, int64_t(vy) - oy + r);
    BoxSums(tableW, tableH, bx, by);
    const double full = double(bx) * by * 255;
    for (double& f : m_blurFactors) f /= full;
}

void CRichDrawManager::DrawShadow(QImage& dc, int x, int y, int w, int h, const QImage& mask,
                                  bool gradient, int depthX, int depthY) {
    if (!richdraw::IsDevice(dc) || mask.isNull() || w <= 0 || h <= 0)
        return;
    const Area vis =
        richdraw::ClipToImage(x, y, int64_t(x) + w, int64_t(y) + h, dc.width(), dc.height());
    if (vis.Empty())
        return;
    const int vx = vis.x - x;  // visible part in the shadow's own coordinates
    const int vy = vis.y - y;
    const QImage m = richdraw::ToDib(mask);
    std::vector<double>& factors = m_blurFactors;
    if (gradient) {
        const int bx = MakeOdd(depthX);
        const int by = MakeOdd(depthY);
        // A mask shrunk to nothing leaves the plane white: no shadow.
        if (int64_t(w) - bx <= 0 || int64_t(h) - by <= 0)
            return;
        BlurMask(m, w, h, bx, by, vx, vy, vis.w, vis.h);
    } else {
        factors.assign(size_t(vis.w) * vis.h, 1.0);
        const int mw = std::min(m.width() - vx, vis.w);
        for (int r = 0; r < vis.h && vy + r < m.height(); ++r) {
            const QRgb* mp = reinterpret_cast<const QRgb*>(m.constScanLine(vy + r));
            for (int c = 0; c < mw; ++c) factors[size_t(r) * vis.w + c] = qBlue(mp[vx + c]) / 255.0;
        }
    }
    if (factors.size() != size_t(vis.w) * vis.h)
        return;
    for (int r = 0; r < vis.h; ++r) {
        QRgb* dp = richdraw::DevicePixel(dc, vis.x, vis.y + r);
        for (int c = 0; c < vis.w; ++c)
            dp[c] = DarkenPixel(dp[c], factors[size_t(r) * vis.w + c]) | richdraw::kOpaque;
    }
}

void CRichDrawManager::TileBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx,
                               int sy, int tileW, int tileH) {
    if (!richdraw::IsDevice(dst) || src.isNull() || tileW <= 0 || tileH <= 0 || w <= 0 || h <= 0)
        return;
    const qreal ratio = dst.devicePixelRatio();
    const qreal srcRatio = src.devicePixelRatio();
    if (ratio == 1 && srcRatio == 1) {
        TilePixels(dst, x, y, w, h, src, sx, sy, tileW, tileH);
        return;
    }
    // In pixels, at the destination's ratio; a source of another ratio is first stretched to
    // it.
    QImage pixels = richdraw::PixelView(dst);
    const Area area = richdraw::ToPixels(x, y, w, h, ratio);
    const Area block = richdraw::ToPixels(sx, sy, tileW, tileH, ratio);
    if (srcRatio == ratio) {
        TilePixels(pixels, area.x, area.y, area.w, area.h, src, block.x, block.y, block.w, block.h);
        return;
    }
    const Area size = richdraw::ToPixels(0, 0, PlacesAtRatio(src.width(), srcRatio),
                                         PlacesAtRatio(src.height(), srcRatio), ratio);
    const QImage stretched = richdraw::StretchPixels(src, size.w, size.h);
    TilePixels(pixels, area.x, area.y, area.w, area.h, stretched, block.x, block.y, block.w,
               block.h);
}
