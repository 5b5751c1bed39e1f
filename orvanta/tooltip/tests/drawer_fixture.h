#pragma once
// Helpers of the drawer's tests: images at 96 dots per inch, measuring and drawing a text, the
// pictures saved for a person to look at, and pixel probes.

#include "orvanta/tooltip/richhtmldrawer.h"

#include <QImage>
#include <QRect>
#include <functional>
#include <gtest/gtest.h>

namespace drawertest {

// A white 32-bit image at 96 dots per inch.
QImage MakeImage(int width, int height, QRgb fill = qRgb(255, 255, 255));

QSize Measure(CRichHtmlDrawer& drawer, const QByteArray& markup);

// Measures the markup and draws it at (margin, margin) into a white image of the measured
// size plus the margins.
QImage Render(CRichHtmlDrawer& drawer, const QByteArray& markup, int margin = 0, QSize* measured = nullptr);

// Saves the image as <name>.png into $ORVANTA_TEST_PICTURES, when that is set.
void SavePicture(const QImage& image, const QString& name);

// Number of pixels in the rectangle for which the test holds.
int CountPixels(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test);

bool IsDark(QRgb p);  // text-like: all channels below 128
bool IsWhite(QRgb p);
bool Near(QRgb p, QRgb q, int tolerance = 40);

// Bounding box of the pixels for which the test holds (null when none).
QRect BoundingBox(const QImage& image, const std::function<bool(QRgb)>& test);

// Cell height and ascent of the font the drawer makes for a face at a cell size.
struct FontFacts {
    int height;
    int ascent;
    int widthOf(const QByteArray& text) const;
    QFont font;
};
FontFacts FactsOf(const char* face, int cellHeight, int weight = 400);

}  // namespace drawertest
