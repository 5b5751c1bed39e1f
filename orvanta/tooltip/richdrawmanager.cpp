/*
 * Supplies the groundwork for drawing on 32-bit images: it reads sources as 0xAARRGGBB pixels,
 * clips areas to the images they touch, converts places to pixels and computes colours. A blend
 * first checks the destination, then clips the block, reads the source and passes pixel pairs to
 * the colour arithmetic. Clipping comes first because the pixel readers index scan lines without
 * bounds checks. Computed colours come back with alpha 0, so the code that writes them to a
 * destination sets the opaque byte itself.
 */
#include "orvanta/tooltip/richdrawmanager.h"

#include "orvanta/res/artratios.h"
#include "orvanta/tooltip/richdrawmanager_dib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace richdraw {

// The drawing loops write scan lines as QRgb, so four-byte pixels are required. A premultiplied
// image qualifies too: at alpha 0xFF its colour values equal the plain ones.
bool IsDevice(const QImage& image) {
    if (image.isNull())
        return false;
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

QImage ToDib(const QImage& image) {
    if (image.isNull())
        return QImage();
    if (image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32);
    // A plain bitmap lands in a 32-bit section with alpha 0.
    QImage dib = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dib.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(dib.scanLine(y));
        // The conversion from RGB32 sets alpha to 0xFF, so the top byte has to be cleared to read
        // as 0.
        for (int x = 0; x < dib.width(); ++x) row[x] &= kRgbMask;
    }
    return dib;
}

// Reads through unchecked row pointers, so callers clip first. The result starts at (0, 0), which
// means source offsets must be reset to 0 afterwards.
QImage DibArea(const QImage& image, int x, int y, int w, int h) {
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32) {
        if (x == 0 && y == 0 && w == image.width() && h == image.height())
            return ToDib(image);
        return ToDib(image.copy(x, y, w, h));
    }
    // 32-bit pixels are read as they are, the alpha of a plain bitmap as 0: only the area is
    // copied, without converting the image.
    QImage dib(w, h, QImage::Format_ARGB32);
    // Allocation can fail, so callers may receive a null image.
    if (dib.isNull())
        return dib;
    const QRgb keep = f == QImage::Format_RGB32 ? kRgbMask : 0xFFFFFFFFu;
    for (int r = 0; r < h; ++r) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y + r)) + x;
        QRgb* out = reinterpret_cast<QRgb*>(dib.scanLine(r));
        for (int c = 0; c < w; ++c) out[c] = in[c] & keep;
    }
    return dib;
}

QImage StretchPixels(const QImage& image, int w, int h) {
    if (image.isNull() || w <= 0 || h <= 0)
        return QImage();
    QImage src = image;
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied)
        src = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                            : QImage::Format_RGB32);
    QImage out(w, h, src.format());
    if (out.isNull())
        return QImage();
    std::vector<int> columns(static_cast<size_t>(w));
    // Each target column takes the source column at its scaled position, rounded down: 2 columns
    // stretched to 4 read 0, 0, 1, 1, and 4 shrunk to 2 read 0, 2. The 64-bit product cannot
    // overflow.
    for (int x = 0; x < w; ++x) columns[size_t(x)] = int(int64_t(x) * src.width() / w);
    for (int y = 0; y < h; ++y) {
        const QRgb* in =
            reinterpret_cast<const QRgb*>(src.constScanLine(int(int64_t(y) * src.height() / h)));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = in[columns[size_t(x)]];
    }
    return out;
}

// Edges are 64-bit so that callers can pass left + width without overflow. Left -5 and right 10 on
// an 8 pixel wide image give x 0 and width 8; no overlap gives an empty area.
Area ClipToImage(int64_t left, int64_t top, int64_t right, int64_t bottom, int width, int height) {
    const int64_t l = std::max<int64_t>(left, 0);
    const int64_t t = std::max<int64_t>(top, 0);
    const int64_t r = std::min<int64_t>(right, width);
    const int64_t b = std::min<int64_t>(bottom, height);
    if (r <= l || b <= t)
        return Area();
    return Area{int(l), int(t), int(r - l), int(b - t)};
}

int ToPixels(int64_t places, qreal ratio) {
    const double pixels = std::round(double(places) * ratio);
    // Converting an out-of-range double to int is undefined, hence the clamp first.
    return int(std::clamp(pixels, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

// Sizes come from the two rounded edges, not from the rounded size, so adjoining areas meet
// without gap or overlap. At ratio 1.5, places 0 to 1 cover pixels 0 to 2 and places 1 to 2 cover
// pixels 2 to 3. Negative sizes become 0.
Area ToPixels(int64_t x, int64_t y, int64_t w, int64_t h, qreal ratio) {
    auto extent = [ratio](int64_t start, int64_t size) {
        const int64_t pixels = int64_t(ToPixels(start + size, ratio)) - ToPixels(start, ratio);
        return int(std::clamp<int64_t>(pixels, 0, std::numeric_limits<int>::max()));
    };
    return Area{ToPixels(x, ratio), ToPixels(y, ratio), extent(x, w), extent(y, h)};
}

// The view owns no memory, so the device must outlive it and keep its buffer. The non-const bits()
// first detaches a device that shares its pixels with another QImage.
QImage PixelView(QImage& device) {
    return QImage(device.bits(), device.width(), device.height(), device.bytesPerLine(),
                  device.format());
}

Transfer ClipTransfer(const QImage& dst, int x, int y, int w, int h, const QImage& src, int sx,
                      int sy) {
    if (dst.isNull() || src.isNull() || w <= 0 || h <= 0)
        return Transfer();
    // Offsets into the block at which both images start, and where either ends.
    const int64_t ox0 = std::max<int64_t>({0, -int64_t(x), -int64_t(sx)});
    const int64_t oy0 = std::max<int64_t>({0, -int64_t(y), -int64_t(sy)});
    const int64_t ox1 =
        std::min<int64_t>({int64_t(w), int64_t(dst.width()) - x, int64_t(src.width()) - sx});
    const int64_t oy1 =
        std::min<int64_t>({int64_t(h), int64_t(dst.height()) - y, int64_t(src.height()) - sy});
    if (ox1 <= ox0 || oy1 <= oy0)
        return Transfer();
    Transfer t;
    t.dst = Area{int(x + ox0), int(y + oy0), int(ox1 - ox0), int(oy1 - oy0)};
    t.sx = int(sx + ox0);
    t.sy = int(sy + oy0);
    return t;
}

}  // namespace richdraw

namespace {

// A channel value truncated toward zero, kept to its low 8 bits.
int TruncChannel(double v) {
    // Written as a negated range test so that NaN fails it as well; int(v) is defined only inside
    // the range.
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    // Values outside 0..255 wrap instead of saturating: 256 becomes 0 and -1 becomes 255.
    return int(v) & 0xFF;
}

QRgb MakePixel(int r, int g, int b) {
    return QRgb(r & 0xFF) << 16 | QRgb(g & 0xFF) << 8 | QRgb(b & 0xFF);
}

}  // namespace

CRichDrawManager::CRichDrawManager() = default;
CRichDrawManager::~CRichDrawManager() = default;

int CRichDrawManager::NextRand() {
    // The classic C library generator: 15 bits out of a 32-bit linear congruence.
    m_nRandState = m_nRandState * 214013u + 2531011u;
    return int(m_nRandState >> 16 & 0x7FFF);
}

QRgb CRichDrawManager::GreyPixel(QRgb pixel) {
    // The weights add up to 1, so the sum stays within a channel; pure red gives 76.245, cut to
    // 76.
    const int v = TruncChannel(0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel));
    return MakePixel(v, v, v);
}

QRgb CRichDrawManager::InvertPixel(QRgb pixel) {
    return MakePixel(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel));
}

QRgb CRichDrawManager::DarkenPixel(QRgb pixel, double r) {
    // Factor 1, which a white mask pixel yields in DrawShadow, returns the pixel with its alpha
    // intact, as do NaN and factors out of range.
    if (!(r >= 0.0 && r < 1.0))
        return pixel;
    return MakePixel(TruncChannel(qRed(pixel) * r), TruncChannel(qGreen(pixel) * r),
                     TruncChannel(qBlue(pixel) * r));
}

QRgb CRichDrawManager::LightenPixel(QRgb pixel, double r) {
    if (!(r > 0.0 && r <= 1.0))
        return pixel;
    // Capped before packing, because MakePixel keeps only the low 8 bits: at r 0.25, 200 becomes
    // 250, while 220 gives 275, which would otherwise wrap to 19.
    auto up = [r](int c) { return std::min(255, int(c * (1.0 + r))); };
    return MakePixel(up(qRed(pixel)), up(qGreen(pixel)), up(qBlue(pixel)));
}

// Weights that are non-negative and add up to at most 1 keep the sums in range; larger sums wrap
// in TruncChannel.
QRgb CRichDrawManager::MixPixels(QRgb p, double a, QRgb q, double b) {
    return MakePixel(TruncChannel(a * qRed(p) + b * qRed(q)),
                     TruncChannel(a * qGreen(p) + b * qGreen(q)),
                     TruncChannel(a * qBlue(p) + b * qBlue(q)));
}

namespace {

// Sizes are reported in places, so a picture made for a dense screen counts by its drawn size, not
// its pixel count.
QSize PlacesOfImage(const QImage& image) {
    if (image.isNull())
        return QSize(0, 0);
    const qreal ratio = image.devicePixelRatio();
    return QSize(PlacesAtRatio(image.width(), ratio), PlacesAtRatio(image.height(), ratio));
}

}  // namespace

void CRichDrawManager::GetIconSize(const QImage& icon, QSize* out) const {
    if (out)
        *out = PlacesOfImage(icon);
}

void CRichDrawManager::GetBitmapSize(const QImage& bitmap, QSize* out) const {
    if (out)
        *out = PlacesOfImage(bitmap);
}
