#pragma once
// The image every picture of the artwork is drawn on.

#include <QColor>
#include <QImage>

#include "orvanta/res/artratios.h"

// An image of w x h places for a device pixel ratio: w and h times the ratio in pixels (rounded
// up), with the ratio set, so that a painter on it draws in places and every line and letter
// comes out at the ratio's density.
inline QImage ArtCanvas(int w, int h, double ratio,
                        QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                        const QColor& fill = Qt::transparent) {
    QImage image(PixelsAtRatio(w, ratio), PixelsAtRatio(h, ratio), format);
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}
