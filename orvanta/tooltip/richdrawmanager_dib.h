#pragma once
// Helpers shared by the draw manager's sources: which images count as a device, reading
// source areas as 32-bit section pixels, and clipping of areas to the images they touch.

#include "orvanta/platform/colorref.h"

#include <QImage>
#include <QRgb>
#include <cstdint>

namespace richdraw {

// A drawable destination: a non-null image of 32-bit pixels.
bool IsDevice(const QImage& image);

// The image as 0xAARRGGBB section pixels in Format_ARGB32: an image with an alpha channel keeps
// its (non-premultiplied) alpha, one without reads as alpha 0.
QImage ToDib(const QImage& image);

// The w x h area of image at (x, y) as section pixels; the area must lie inside the image.
QImage DibArea(const QImage& image, int x, int y, int w, int h);

// The image stretched to w x h by nearest pixels, every 32-bit value kept as it was (Qt's own
// scaling goes through premultiplied alpha, which would lose the colour of alpha-0 pixels).
// Images of other formats are first made RGB32, or ARGB32 when they have an alpha channel.
QImage StretchPixels(const QImage& image, int w, int h);

// A COLORREF (0x00BBGGRR) in section order (0x00RRGGBB), the top byte kept.
constexpr QRgb ToDibColour(COLORREF c) {
    return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

constexpr QRgb kOpaque = 0xFF000000u;
constexpr QRgb kRgbMask = 0x00FFFFFFu;

// A rectangle of pixels: left, top, width, height; empty when either size is 0.
struct Area {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

// The part of the rectangle (left, top, right, bottom) that lies inside a width x height image.
Area ClipToImage(int64_t left, int64_t top, int64_t right, int64_t bottom, int width, int height);

// A copy of a w x h block from (sx, sy) in a source to (x, y) in a destination, cut down to the
// pixels that lie inside both images. dst and src of the result are the block's clipped origins.
struct Transfer {
    Area dst;
    int sx = 0;
    int sy = 0;
};
Transfer ClipTransfer(const QImage& dst, int x, int y, int w, int h, const QImage& src, int sx,
                      int sy);

// Places and pixels: a device with a device pixel ratio other than 1 is drawn on in places, each
// `ratio` pixels wide; a coordinate in places lands on the pixel edge nearest to it.
int ToPixels(int64_t places, qreal ratio);
// An area in places as the pixels it covers, its edges each on their nearest pixel edge.
Area ToPixels(int64_t x, int64_t y, int64_t w, int64_t h, qreal ratio);
// The pixels of a device as an image of ratio 1 that shares its memory: what is drawn into it
// lands in the device. (Sources are read by their pixels whatever their ratio.)
QImage PixelView(QImage& device);

// Pointer to pixel (x, y) of a device image.
inline QRgb* DevicePixel(QImage& image, int x, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
}

}  // namespace richdraw
