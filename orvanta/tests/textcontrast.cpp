/*
 * Measures how well text stands out in a picture. ReadText counts the colours of an area, takes
 * the most frequent as the fill and keeps the colour with the highest ContrastRatio against it.
 */
#include "orvanta/tests/textcontrast.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Undoes the sRGB transfer curve for a channel from 0 to 1: 0.5 becomes about 0.214.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextReading ReadText(const QImage& picture, const QRect& area) {
    // RGB32 has no varying alpha, so equal colours share one key in counts.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.intersected(image.rect());
    TextReading reading;
    if (r.isEmpty())
        return reading;
    std::unordered_map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y)];
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    reading.fill = QColor(most->first);
    // Starting from the fill at contrast 1 makes a one-colour area report its fill as text too.
    reading.text = reading.fill;
    for (const auto& [rgb, n] : counts) {
        const double c = ContrastRatio(QColor(rgb), reading.fill);
        if (c > reading.contrast) {
            reading.contrast = c;
            reading.text = QColor(rgb);
        }
    }
    return reading;
}
