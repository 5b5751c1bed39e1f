#pragma once
// CRichDrawManager: the pixel-level drawing service behind the markup drawer and the tooltip.
// It fills rectangles with background effects, blends one image area onto another, darkens an
// area under a mask to make drop shadows, draws bitmaps, icons and cells of image strips with a
// transparent colour and colour effects, tiles an area and draws pen-style frames and lines.
//
// Images stand where a device context or bitmap would: a destination ("the device") is a
// QImage of 32-bit pixels (Format_RGB32, Format_ARGB32 or Format_ARGB32_Premultiplied); any
// other destination, or a null one, is left untouched. The destination is treated as an opaque
// device: what the manager writes into it always has alpha 0xFF. No QPainter may be active on a
// destination while one of these operations runs.
//
// A destination with a device pixel ratio (a picture of a window on a dense screen) takes the
// coordinates and sizes of the fills, tiles, pictures and lines in its places, each `ratio`
// pixels wide, and is drawn at its density: gradients and patterns in its pixels, pictures
// stretched from their own pixels (a picture drawn for the ratio lands pixel for pixel). Sizes
// of pictures and cells of strips are in their places too. The blends and DrawShadow work in
// pixels.
//
// Sources (bitmaps, icons, masks, the source areas of blends and tiles) may be any QImage. They
// are read as 32-bit pixels 0xAARRGGBB: an image with an alpha channel keeps its alpha, one
// without reads as alpha 0, the way a plain bitmap lands in a 32-bit section. Every rectangle,
// offset and cell index is clipped to the images it touches: nothing outside an image is read
// or written.
//
// Colours are COLORREF values (0x00BBGGRR); pixels (QRgb) are 0xAARRGGBB.

#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"

#include <QImage>
#include <QRgb>
#include <QSize>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class CRichDrawManager {
public:
    // Background effect codes of FillEffect; the markup's background keywords map onto them.
    static constexpr int EFFECT_TRANSPARENT = -1;  // "transparent": the caller draws no fill
    static constexpr int EFFECT_SOLID = 0;         // "solid"
    static constexpr int EFFECT_HGRADIENT = 1;     // "hgradient"
    static constexpr int EFFECT_VGRADIENT = 2;     // "vgradient"
    static constexpr int EFFECT_HCGRADIENT = 3;    // "hcgradient"
    static constexpr int EFFECT_VCGRADIENT = 4;    // "vcgradient"
    static constexpr int EFFECT_3HGRADIENT = 5;    // "3hgradient"
    static constexpr int EFFECT_3VGRADIENT = 6;    // "3vgradient"
    static constexpr int EFFECT_NOISE = 7;         // "noise"
    static constexpr int EFFECT_DIAGSHADE = 8;     // "diagshade"
    static constexpr int EFFECT_HSHADE = 9;        // "hshade"
    static constexpr int EFFECT_VSHADE = 10;       // "vshade"
    static constexpr int EFFECT_HBUMP = 11;        // "hbump"
    static constexpr int EFFECT_VBUMP = 12;        // "vbump"
    static constexpr int EFFECT_SOFTBUMP = 13;     // "softbump"
    static constexpr int EFFECT_HARDBUMP = 14;     // "hardbump"
    static constexpr int EFFECT_METAL = 15;        // "metal"

    // Image effect flags of CreateEffectBitmap, DrawBitmapImage, DrawIconImage, DrawStripImage.
    static constexpr unsigned IMAGE_EFFECT_GREY = 0x0001;
    static constexpr unsigned IMAGE_EFFECT_DARKEN = 0x0002;   // factor 0.75
    static constexpr unsigned IMAGE_EFFECT_LIGHTEN = 0x0004;  // factor 0.25
    static constexpr unsigned IMAGE_EFFECT_MONO = 0x0008;     // every opaque pixel takes one colour
    static constexpr unsigned IMAGE_EFFECT_SHADOW = 0x0100;
    static constexpr unsigned IMAGE_EFFECT_BLUR_SHADOW = 0x0200;
    static constexpr unsigned IMAGE_EFFECT_INVERT = 0x8000;

    // Pen styles of DrawFrame and DrawStyledLine; any other value draws solid.
    static constexpr int PEN_STYLE_NONE = 0;
    static constexpr int PEN_STYLE_SOLID = 1;
    static constexpr int PEN_STYLE_DASH = 2;
    static constexpr int PEN_STYLE_DOT = 3;
    static constexpr int PEN_STYLE_DASHDOT = 4;
    static constexpr int PEN_STYLE_DASHDOTDOT = 5;
    static constexpr int PEN_STYLE_DOUBLE = 6;  // solid, with a second line inside

    CRichDrawManager();
    virtual ~CRichDrawManager();
    CRichDrawManager(const CRichDrawManager&) = delete;
    CRichDrawManager& operator=(const CRichDrawManager&) = delete;

    // Fills rect with a background effect (EFFECT_*); codes outside 0..15 fill solid with begin.
    // granularity is the noise and bevel strength of the patterns, coloring (0..100) how far
    // the pattern palette moves toward begin.
    void FillEffect(QImage& dc, int effect, const CRect& rect, COLORREF begin, COLORREF mid,
                    COLORREF end, uint8_t granularity, uint8_t coloring);
    // 64 solid bands from `from` toward `to`, left to right or top to bottom.
    void FillLinearGradient(QImage& dc, const CRect& rect, COLORREF from, COLORREF to,
                            bool horizontal);

    // Lays the w x h area of src at (sx, sy) over dst at (x, y) with `percent` opacity
    // (100 or more: a plain copy; 0 or less: nothing changes).
    void AlphaBlend(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy,
                    int percent);
    // As AlphaBlend, with the opacity of each pixel taken from the source pixel's alpha.
    void AlphaChannelBlend(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx,
                           int sy);
    // Darkens dst's area (x, y, w, h) by the blue channel of mask (white leaves it, black makes it
    // black); with gradient the mask is shrunk by the depths and blurred over them.
    void DrawShadow(QImage& dc, int x, int y, int w, int h, const QImage& mask, bool gradient,
                    int depthX, int depthY);

    // A w x h ARGB32 image of src's top left area with the effect flags applied; pixels equal to
    // the mask colour (alpha 0 only) become 0 when useMask is set. Null for a null source or an
    // empty size.
    QImage CreateEffectBitmap(const QImage& src, int w, int h, unsigned effect, bool useMask,
                              COLORREF mask, COLORREF mono);
    // Draws bitmap scaled to w x h at (x, y) with the effect flags, the transparent colour and an
    // optional drop shadow; shadowColour is also the single colour of IMAGE_EFFECT_MONO.
    void DrawBitmapImage(QImage& dc, int x, int y, int w, int h, const QImage& bitmap, bool useMask,
                         COLORREF mask, unsigned effect, bool shadow, int shadowDx, int shadowDy,
                         int depthX, int depthY, COLORREF shadowColour);
    // Draws an icon (transparent where its alpha is 0, blended where it has partial alpha).
    void DrawIconImage(QImage& dc, int x, int y, int w, int h, const QImage& icon, unsigned effect,
                       bool shadow, int shadowDx, int shadowDy, int depthX, int depthY,
                       COLORREF shadowColour);
    // Draws cell `index` (row by row) of a strip of cellW x cellH cells as DrawBitmapImage does.
    void DrawStripImage(QImage& dc, int x, int y, int w, int h, const QImage& strip, int index,
                        int cellW, int cellH, bool useMask, COLORREF mask, unsigned effect,
                        bool shadow, int shadowDx, int shadowDy, int depthX, int depthY,
                        COLORREF shadowColour);
    // A copy of the icon stretched to w x h; null for a null icon or an empty size.
    QImage StretchIconCopy(const QImage& icon, int w, int h);
    // The drawn size of an icon or bitmap, in its places; 0 x 0 for a null image.
    void GetIconSize(const QImage& icon, QSize* out) const;
    void GetBitmapSize(const QImage& bitmap, QSize* out) const;

    // Repeats the tileW x tileH block of src at (sx, sy) over dst's area (x, y, w, h), clipping
    // the last column and row of tiles at the area's right and bottom.
    void TileBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy,
                 int tileW, int tileH);

    // A frame on the four coordinates, moved inward by half the pen width: topLeft on the left
    // and top edges, bottomRight on the right and bottom ones (PEN_STYLE_*).
    void DrawFrameRect(QImage& dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight,
                       int style, int width);
    void DrawFrame(QImage& dc, int left, int top, int right, int bottom, COLORREF topLeft,
                   COLORREF bottomRight, int style, int width);
    void DrawStyledLine(QImage& dc, int x1, int y1, int x2, int y2, COLORREF colour, int style,
                        int width);

    // Pixel arithmetic on 0xAARRGGBB pixels; channels are truncated, computed results have alpha 0.
    static QRgb GreyPixel(QRgb pixel);
    static QRgb InvertPixel(QRgb pixel);
    static QRgb DarkenPixel(QRgb pixel, double r);
    static QRgb LightenPixel(QRgb pixel, double r);
    static QRgb MixPixels(QRgb p, double a, QRgb q, double b);

private:
    // Factor per pixel of a blurred shadow over the visible part (vx, vy, vw, vh) of a w x h
    // shadow, into m_blurFactors: box averages over bx x by (both odd) of the mask's blue
    // channel, shrunk into the shadow inset by half the box, with white around it.
    void BlurMask(const QImage& mask, int w, int h, int bx, int by, int vx, int vy, int vw, int vh);
    // Sliding bx x by sums of m_blurTable (tableW x tableH) into m_blurFactors.
    void BoxSums(int tableW, int tableH, int bx, int by);

    // The last steps of the bitmap and icon drawing: the shadow (or the shadow offset), then the
    // image blended by its alpha or laid through its and-mask.
    void DrawEffectImages(QImage& dc, int x, int y, int w, int h, const QImage& andMask,
                          const QImage& image, const QImage& shadowMask, unsigned effect,
                          bool shadow, int shadowDx, int shadowDy, int depthX, int depthY);
    void RenderPattern(int effect, const CRect& rect, const CRect& visible, COLORREF begin,
                       COLORREF mid, COLORREF end, int granularity, int coloring);
    int NextRand();

    QImage m_dibPattern;        // 8-bit palette canvas: the visible part of the last pattern fill
    bool m_bHasAlpha = false;   // a pixel read by CreateEffectBitmap had a non-zero alpha
    uint32_t m_nRandState = 1;  // the patterns' pseudo-random source, unseeded like the C library's
    // An icon made ready for drawing at a size with effects: its and-mask, its colour image,
    // the mask of its shadow and whether its pixels carry alpha. Markup draws the same few
    // icons (image lists) at every paint, so they are made once.
    struct IconKey {
        qint64 icon;
        int w, h;
        unsigned effect;
        bool shadow;
        COLORREF shadowColour;
        bool operator<(const IconKey& o) const {
            return std::tie(icon, w, h, effect, shadow, shadowColour) <
                   std::tie(o.icon, o.w, o.h, o.effect, o.shadow, o.shadowColour);
        }
    };
    struct PreparedIcon {
        QImage mask;
        QImage image;
        QImage shadowMask;
        bool hasAlpha;
    };
    const PreparedIcon& PrepareIcon(const QImage& icon, int w, int h, unsigned effect, bool shadow,
                                    COLORREF shadowColour);
    std::map<IconKey, PreparedIcon> m_preparedIcons;

    // Working planes of the blurred shadow, kept between shadows so that repeated shadows of
    // one size allocate (and fault in) no new memory.
    std::vector<double> m_blurTable;
    std::vector<double> m_blurRows;
    std::vector<double> m_blurFactors;
};
