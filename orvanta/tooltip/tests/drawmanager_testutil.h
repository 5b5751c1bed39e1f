#pragma once
// Small helpers of the draw manager tests: images filled with one colour, pixel colours as
// COLORREF values, and pictures saved for a person to look at.

#include "orvanta/platform/colorref.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdlib>

namespace drawtest {

// An opaque 32-bit image of one COLORREF colour.
inline QImage Device(int w, int h, COLORREF colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(ToQColor(colour));
    return image;
}

// The colour of pixel (x, y) as a COLORREF.
inline COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Number of pixels of the image whose colour differs from the same pixel of another image.
inline int CountDiffering(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Saves the picture as drawmanager_<name>.png into $ORVANTA_TEST_PICTURES, small pictures
// enlarged so that single pixels can be seen.
inline void SavePicture(const QImage& image, const QString& name) {
    const char* dir = std::getenv("ORVANTA_TEST_PICTURES");
    if (!dir || !*dir || image.isNull())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    int scale = 1;
    while (scale < 8 && image.width() * scale * 2 <= 800 && image.height() * scale * 2 <= 600)
        scale *= 2;
    const QImage big = image.scaled(image.width() * scale, image.height() * scale,
                                    Qt::IgnoreAspectRatio, Qt::FastTransformation);
    big.save(QString::fromLocal8Bit(dir) + "/drawmanager_" + name + ".png");
}

}  // namespace drawtest
