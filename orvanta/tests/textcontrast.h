#pragma once
// How well a text reads on its fill, measured in a picture of a window: the contrast of the
// relative luminances (as WCAG 2 defines them) of the colour that fills an area and of the
// area's pixel that stands out most from it, the core of its text's strokes.

#include <QColor>
#include <QImage>
#include <QRect>

// The relative luminance of an sRGB colour: 0 for black to 1 for white.
double RelativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 for equal colours to 21.
double ContrastRatio(const QColor& a, const QColor& b);

struct TextReading {
    QColor fill;          // the area's most frequent colour
    QColor text;          // its pixel of the highest contrast against the fill
    double contrast = 1;  // between the two: 1 when the area holds nothing but its fill
};

// Reads the area (cut to the picture) of the picture.
TextReading ReadText(const QImage& picture, const QRect& area);
