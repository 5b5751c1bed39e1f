#pragma once
// The program's images by resource number, from the Qt resource system (:/res/<number>.png,
// or .jpg), each drawn at the device pixel ratios of orvanta/res/artratios.h.

#include <QIcon>
#include <QImage>
#include <array>

#include "orvanta/res/artratios.h"

class QPainter;

// The image of a number for a device of `ratio`: the drawing of the ratio the artwork takes for
// it, with that ratio set, so that it covers the same place at every ratio. A null image when
// the program has none of that number.
QImage LoadResourceImage(int number, qreal ratio = 1);
// The image as a window icon, with its drawing at every ratio.
QIcon LoadResourceIcon(int number);
// Draws the part `source` of an artwork image, given in places as at ratio 1, into `target`.
void DrawArtPart(QPainter& painter, const QRectF& target, const QImage& art, const QRectF& source);

// An image of the artwork that a window keeps, taken at the ratio of the device it is painted on:
// a window on a dense screen, or moved to one, paints it drawn for that screen.
class CArtwork {
public:
    CArtwork() = default;
    explicit CArtwork(int number) : m_number(number) {}
    const QImage& At(qreal ratio) const;
    const QImage& For(const QPainter& painter) const;
    // Its size in places, as at ratio 1.
    QSize Size() const { return At(1).size(); }

private:
    int m_number = 0;
    mutable std::array<QImage, kArtRatios.size()> m_images;
};
