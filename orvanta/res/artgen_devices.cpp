#include "orvanta/res/artgen_devices.h"

#include <QPainter>
#include <QPainterPath>

#include "orvanta/res/artgen_canvas.h"

namespace {

constexpr int kSize = 32;
const QColor kBody(70, 86, 110);
const QColor kButton(190, 200, 214);
const QColor kMarked(255, 170, 40);
const QColor kOutline(20, 30, 45);

// A pendant seen from the front: a rounded body with a ring hole and a two-by-two grid of
// buttons; the buttons whose bit is set in `marked` (bit 0 upper left, 1 upper right, 2 lower
// left, 3 lower right) are lit.
QImage Pendant(int marked, double ratio) {
    QImage image = ArtCanvas(kSize, kSize, ratio, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(kBody);
    QPainterPath body;
    body.addRoundedRect(QRectF(7, 2.5, 18, 27), 7, 7);
    p.drawPath(body);
    p.setBrush(Qt::transparent);
    p.drawEllipse(QRectF(14, 4.5, 4, 4));
    for (int b = 0; b < 4; ++b) {
        const qreal x = b % 2 ? 17.5 : 9.5;
        const qreal y = b / 2 ? 20.5 : 12;
        p.setBrush(marked & (1 << b) ? kMarked : kButton);
        p.drawEllipse(QRectF(x, y, 5, 5));
    }
    return image;
}

// A keypad key with a letter on it.
QImage FunctionKey(char letter, double ratio) {
    QImage image = ArtCanvas(kSize, kSize, ratio, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 3, 0, 29);
    face.setColorAt(0, QColor(235, 240, 248));
    face.setColorAt(1, QColor(160, 176, 200));
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 5, 5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBody);
    p.drawText(QRectF(3.5, 3.5, 25, 25), Qt::AlignCenter, QString(QLatin1Char(letter)));
    return image;
}

}  // namespace

std::vector<std::pair<int, QImage (*)(double ratio)>> DeviceArtwork() {
    return {{162, [](double r) { return Pendant(1, r); }},
            {163, [](double r) { return Pendant(2, r); }},
            {164, [](double r) { return Pendant(4, r); }},
            {165, [](double r) { return Pendant(8, r); }},
            {166, [](double r) { return Pendant(4 | 8, r); }},
            {167, [](double r) { return FunctionKey('A', r); }},
            {168, [](double r) { return FunctionKey('B', r); }},
            {169, [](double r) { return FunctionKey('C', r); }},
            {170, [](double r) { return FunctionKey('D', r); }}};
}
