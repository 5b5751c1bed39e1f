// Bitmaps, icons and image-strip cells with a transparent colour, colour effects and shadows.
#include "orvanta/tooltip/richdrawmanager.h"

#include "orvanta/res/artratios.h"
#include "orvanta/tooltip/richdrawmanager_dib.h"

#include <algorithm>
#include <limits>

namespace {

constexpr size_t kMaxPreparedIcons = 128;  // icons kept ready before they are all made anew

using richdraw::Transfer;

// White and black read the same in COLORREF and QRgb channel order, so they serve as both. Their
// top byte is 0, so mask pixels made from them carry no alpha.
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0;

// Stops at the int limits instead of overflowing: 2147483000 + 1000 gives 2147483647. A far shadow
// offset therefore stays far away and does not wrap round to the other side.
int AddClamped(int a, int b) {
    const int64_t s = int64_t(a) + b;
    return int(
        std::clamp<int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool Misses(const QImage& dc, int x, int y, int w, int h) {
    // The far edges are summed in 64 bits, so a position near the int limit cannot wrap.
    return richdraw::ClipToImage(x, y, int64_t(x) + w, int64_t(y) + h, dc.width(), dc.height())
        .Empty();
}

// Nothing of an image drawn at (x, y), nor of it or its shadow at the shadow offset, lands on dc.
bool ImageMisses(const QImage& dc, int x, int y, int w, int h, bool shadow, int dx, int dy) {
    return Misses(dc, x, y, w, h) &&
           (!shadow || Misses(dc, AddClamped(x, dx), AddClamped(y, dy), w, h));
}

// The opaque drawing step: where the and-mask is white the destination stays as it was (so the
// transparent colour also holds for an inverted image); elsewhere (dst AND mask) OR image.
void ComposeMasked(QImage& dc, int x, int y, const QImage& andMask, const QImage& image) {
    const Transfer t = richdraw::ClipTransfer(dc, x, y, image.width(), image.height(), image, 0, 0);
    // The offsets in t were worked out for the image but index the mask as well, so both must have
    // the same size.
    if (t.dst.Empty() || andMask.size() != image.size())
        return;
    for (int r = 0; r < t.dst.h; ++r) {
        const QRgb* mp = reinterpret_cast<const QRgb*>(andMask.constScanLine(t.sy + r)) + t.sx;
        const QRgb* ip = reinterpret_cast<const QRgb*>(image.constScanLine(t.sy + r)) + t.sx;
        QRgb* dp = richdraw::DevicePixel(dc, t.dst.x, t.dst.y + r);
        for (int c = 0; c < t.dst.w; ++c) {
            if ((mp[c] & richdraw::kRgbMask) == richdraw::kRgbMask)
                continue;
            // Under a black mask pixel the AND clears the destination and the OR puts the image
            // pixel in its place.
            dp[c] = (((dp[c] & mp[c]) | ip[c]) & richdraw::kRgbMask) | richdraw::kOpaque;
        }
    }
}

// An icon's two bitmaps in section pixels: the mask white where the icon is transparent (alpha
// 0) and black elsewhere, and the colour bitmap black where transparent. An icon without an
// alpha channel is opaque throughout and its colour carries no alpha.
void IconBitmaps(const QImage& icon, QImage* mask, QImage* colour) {
    // Asked of the icon itself, before the conversion, because the test in the loop depends on
    // what the icon had.
    const bool alpha = icon.hasAlphaChannel();
    *colour = richdraw::ToDib(icon);
    *mask = QImage(colour->size(), QImage::Format_ARGB32);
    if (colour->isNull() || mask->isNull())
        return;
    for (int y = 0; y < colour->height(); ++y) {
        QRgb* cp = reinterpret_cast<QRgb*>(colour->scanLine(y));
        QRgb* mp = reinterpret_cast<QRgb*>(mask->scanLine(y));
        for (int x = 0; x < colour->width(); ++x) {
            const bool transparent = alpha && qAlpha(cp[x]) == 0;
            mp[x] = transparent ? kWhite : kBlack;
            if (transparent)
                cp[x] = 0;
        }
    }
}

}  // namespace

// Copies the top left w x h of src and runs the effects over it pixel by pixel. Besides the result
// it leaves a trace in m_bHasAlpha, which it sets but does not clear, so callers reset the flag
// before a group of calls and read it afterwards.
QImage CRichDrawManager::CreateEffectBitmap(const QImage& src, int w, int h, unsigned effect,
                                            bool useMask, COLORREF mask, COLORREF mono) {
    if (src.isNull() || w <= 0 || h <= 0)
        return QImage();
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return QImage();
    // Where src is smaller than w x h the rest stays 0, which is black with no alpha.
    out.fill(0u);
    const richdraw::Area a = richdraw::ClipToImage(0, 0, w, h, src.width(), src.height());
    if (!a.Empty()) {
        const QImage s = richdraw::DibArea(src, 0, 0, a.w, a.h);
        for (int y = 0; y < a.h; ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(s.constScanLine(y)), a.w,
                        reinterpret_cast<QRgb*>(out.scanLine(y)));
    }
    const QRgb maskPixel = richdraw::ToDibColour(mask);
    const QRgb monoPixel = richdraw::ToDibColour(mono);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb p = row[x];
            const QRgb alpha = p & richdraw::kOpaque;
            // One pixel with a nonzero alpha byte is enough to make DrawEffectImages blend instead
            // of using the and-mask.
            if (alpha != 0)
                m_bHasAlpha = true;
            // All 32 bits are compared, so a pixel of the mask colour with a different alpha byte
            // does not match.
            if (useMask && p == maskPixel) {
                p = 0;
            } else {
                // The order matters: darken and lighten work on the result of grey, and mono then
                // overwrites whatever they made.
                if (effect & IMAGE_EFFECT_GREY)
                    p = GreyPixel(p);
                if (effect & IMAGE_EFFECT_DARKEN)
                    p = DarkenPixel(p, 0.75);
                if (effect & IMAGE_EFFECT_LIGHTEN)
                    p = LightenPixel(p, 0.25);
                if (effect & IMAGE_EFFECT_MONO)
                    p = monoPixel;
            }
            // Applied to masked pixels too, which turns their 0 into white. The and-masks depend
            // on this.
            if (effect & IMAGE_EFFECT_INVERT)
                p = InvertPixel(p);
            // The alpha byte read at the start is put back, so the effects change colour only.
            row[x] = (p & richdraw::kRgbMask) | alpha;
        }
    }
    return out;
}

// Draws the shadow first so that the image covers it. Expects m_bHasAlpha to describe the image
// passed in, which the callers arrange.
void CRichDrawManager::DrawEffectImages(QImage& dc, int x, int y, int w, int h,
                                        const QImage& andMask, const QImage& image,
                                        const QImage& shadowMask, unsigned effect, bool shadow,
                                        int shadowDx, int shadowDy, int depthX, int depthY) {
    if (image.isNull())
        return;
    int ix = x;
    int iy = y;
    if (shadow) {
        if (effect & (IMAGE_EFFECT_SHADOW | IMAGE_EFFECT_BLUR_SHADOW)) {
            DrawShadow(dc, AddClamped(x, shadowDx), AddClamped(y, shadowDy), w, h, shadowMask,
                       (effect & IMAGE_EFFECT_BLUR_SHADOW) != 0, depthX, depthY);
        } else {
            // A shadow asked for without a shadow effect moves the image instead.
            ix = AddClamped(x, shadowDx);
            iy = AddClamped(y, shadowDy);
        }
    }
    // With alpha the pixels carry their own transparency and the and-mask is not used.
    if (m_bHasAlpha)
        AlphaChannelBlend(dc, ix, iy, w, h, image, 0, 0);
    else
        ComposeMasked(dc, ix, iy, andMask, image);
}

void CRichDrawManager::DrawBitmapImage(QImage& dc, int x, int y, int w, int h, const QImage& bitmap,
                                       bool useMask, COLORREF mask, unsigned effect, bool shadow,
                                       int shadowDx, int shadowDy, int depthX, int depthY,
                                       COLORREF shadowColour) {
    // Cleared here because CreateEffectBitmap only ever sets it; a value left from an earlier
    // image would choose the wrong way of drawing.
    m_bHasAlpha = false;
    if (!richdraw::IsDevice(dc) || bitmap.isNull() || w <= 0 || h <= 0)
        return;
    if (const qreal r = dc.devicePixelRatio(); r != 1) {
        QImage pixels = richdraw::PixelView(dc);
        const richdraw::Area a = richdraw::ToPixels(x, y, w, h, r);
        // The bitmap is passed on unscaled, so it is stretched once, straight to its size in
        // device pixels.
        DrawBitmapImage(pixels, a.x, a.y, a.w, a.h, bitmap, useMask, mask, effect, shadow,
                        richdraw::ToPixels(shadowDx, r), richdraw::ToPixels(shadowDy, r),
                        richdraw::ToPixels(depthX, r), richdraw::ToPixels(depthY, r), shadowColour);
        return;
    }
    // Tested before any scaling, so an image out of view costs no bitmap work.
    if (ImageMisses(dc, x, y, w, h, shadow, shadowDx, shadowDy))
        return;
    QImage scaled = richdraw::ToDib(bitmap);
    if (scaled.size() != QSize(w, h))
        scaled = richdraw::StretchPixels(scaled, w, h);
    if (scaled.isNull())
        return;
    // Mono paints the unmasked pixels white and invert makes them black, while masked pixels go
    // from 0 to white. That is the and-mask ComposeMasked expects.
    const unsigned maskEffect = IMAGE_EFFECT_INVERT | IMAGE_EFFECT_MONO;
    const QImage andMask = CreateEffectBitmap(scaled, w, h, maskEffect, useMask, mask, kWhite);
    const QImage image = CreateEffectBitmap(scaled, w, h, effect, useMask, mask, shadowColour);
    QImage shadowMask;
    // The colour goes in inverted because the invert effect turns it back: the mask ends up with
    // shadowColour where the image is and white where it is transparent.
    if (shadow && (effect & (IMAGE_EFFECT_SHADOW | IMAGE_EFFECT_BLUR_SHADOW)))
        shadowMask =
            CreateEffectBitmap(scaled, w, h, maskEffect, useMask, mask, InvertPixel(shadowColour));
    DrawEffectImages(dc, x, y, w, h, andMask, image, shadowMask, effect, shadow, shadowDx, shadowDy,
                     depthX, depthY);
}

// Returns the finished bitmaps of an icon, building them on first use. The reference points into
// m_preparedIcons and must be used before a later call, which may empty the map.
const CRichDrawManager::PreparedIcon& CRichDrawManager::PrepareIcon(const QImage& icon, int w,
                                                                    int h, unsigned effect,
                                                                    bool shadow,
                                                                    COLORREF shadowColour) {
    const bool withShadow = shadow && (effect & (IMAGE_EFFECT_SHADOW | IMAGE_EFFECT_BLUR_SHADOW));
    // cacheKey stands for the pixel content, so an edited icon gets a new entry. The shadow enters
    // as withShadow, since without a shadow effect the flag does not alter the bitmaps; offsets
    // and depths are left out because they matter only when drawing.
    const IconKey key{icon.cacheKey(), w, h, effect, withShadow, shadowColour};
    if (auto it = m_preparedIcons.find(key); it != m_preparedIcons.end())
        return it->second;
    if (m_preparedIcons.size() >= kMaxPreparedIcons)
        m_preparedIcons.clear();
    // Starts clean so that p.hasAlpha below reflects this icon alone.
    m_bHasAlpha = false;
    PreparedIcon p;
    const QImage copy = icon.size() == QSize(w, h) ? icon : StretchIconCopy(icon, w, h);
    QImage colourBitmap;
    if (!copy.isNull()) {
        IconBitmaps(copy, &p.mask, &colourBitmap);
        // Mono needs only the shape, so it starts from the mask with white as the transparent
        // colour. The mask has no alpha, so such an icon is drawn through ComposeMasked. Otherwise
        // the colour bitmap is used, where IconBitmaps has set transparent pixels to 0.
        p.image = (effect & IMAGE_EFFECT_MONO)
                      ? CreateEffectBitmap(p.mask, w, h, effect, true, kWhite, shadowColour)
                      : CreateEffectBitmap(colourBitmap, w, h, effect, true, kBlack, shadowColour);
        if (withShadow)
            p.shadowMask = CreateEffectBitmap(p.mask, w, h, IMAGE_EFFECT_INVERT | IMAGE_EFFECT_MONO,
                                              true, kWhite, InvertPixel(shadowColour));
    }
    // Stored with the bitmaps, because a later hit in the map does not run CreateEffectBitmap and
    // so cannot find it out again.
    p.hasAlpha = m_bHasAlpha;
    // An icon that could not be stretched is stored as well, with a null image that DrawIconImage
    // checks for.
    return m_preparedIcons.emplace(key, std::move(p)).first->second;
}

void CRichDrawManager::DrawIconImage(QImage& dc, int x, int y, int w, int h, const QImage& icon,
                                     unsigned effect, bool shadow, int shadowDx, int shadowDy,
                                     int depthX, int depthY, COLORREF shadowColour) {
    m_bHasAlpha = false;
    if (!richdraw::IsDevice(dc) || icon.isNull() || w <= 0 || h <= 0)
        return;
    if (const qreal r = dc.devicePixelRatio(); r != 1) {
        QImage pixels = richdraw::PixelView(dc);
        const richdraw::Area a = richdraw::ToPixels(x, y, w, h, r);
        DrawIconImage(pixels, a.x, a.y, a.w, a.h, icon, effect, shadow,
                      richdraw::ToPixels(shadowDx, r), richdraw::ToPixels(shadowDy, r),
                      richdraw::ToPixels(depthX, r), richdraw::ToPixels(depthY, r), shadowColour);
        return;
    }
    if (ImageMisses(dc, x, y, w, h, shadow, shadowDx, shadowDy))
        return;
    const PreparedIcon& p = PrepareIcon(icon, w, h, effect, shadow, shadowColour);
    if (p.image.isNull())
        return;
    // Restores the flag for DrawEffectImages; after a hit in the map it would still be false from
    // the reset above.
    m_bHasAlpha = p.hasAlpha;
    DrawEffectImages(dc, x, y, w, h, p.mask, p.image, p.shadowMask, effect, shadow, shadowDx,
                     shadowDy, depthX, depthY);
}

void CRichDrawManager::DrawStripImage(QImage& dc, int x, int y, int w, int h, const QImage& strip,
                                      int index, int cellW, int cellH, bool useMask, COLORREF mask,
                                      unsigned effect, bool shadow, int shadowDx, int shadowDy,
                                      int depthX, int depthY, COLORREF shadowColour) {
    m_bHasAlpha = false;
    if (strip.isNull() || cellW <= 0 || cellH <= 0 || index < 0)
        return;
    // The cells are given in the strip's places.
    cellW = PixelsAtRatio(cellW, strip.devicePixelRatio());
    cellH = PixelsAtRatio(cellH, strip.devicePixelRatio());
    // Checked again because the conversion can round a small cell down to 0, and the divisions
    // below need a positive size.
    if (cellW <= 0 || cellH <= 0)
        return;
    // Only whole cells count: a strip 70 pixels wide with 16 pixel cells has 4 columns, and the
    // last 6 pixels are ignored.
    const int cols = strip.width() / cellW;
    const int rows = strip.height() / cellH;
    // The product is taken in 64 bits so that many tiny cells cannot overflow it.
    if (cols == 0 || rows == 0 || int64_t(index) >= int64_t(cols) * rows)
        return;
    // Cells are numbered row by row: with 4 columns of 16 x 16 cells, index 6 is column 2 of row
    // 1, cut from (32, 16).
    const QImage cell = strip.copy(cellW * (index % cols), cellH * (index / cols), cellW, cellH);
    DrawBitmapImage(dc, x, y, w, h, cell, useMask, mask, effect, shadow, shadowDx, shadowDy, depthX,
                    depthY, shadowColour);
}

// Gives a null image for a null icon or an empty size, which PrepareIcon tests before making
// bitmaps from the copy.
QImage CRichDrawManager::StretchIconCopy(const QImage& icon, int w, int h) {
    if (icon.isNull() || w <= 0 || h <= 0)
        return QImage();
    return richdraw::StretchPixels(icon, w, h);
}
