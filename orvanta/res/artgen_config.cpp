// The configuration editor's artwork: the logo above the section menu (124, 240 x 100) and
// the strip of its four drawn buttons (125): New, Open, Save and Send in four 40-pixel
// columns, by three 40-pixel rows: normal, hot and off.

#include "orvanta/res/artgen_config.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "orvanta/res/artgen_canvas.h"

namespace {

// Paints the two pictures and offers them through ConfigArtwork as pairs of number and drawing
// function. ButtonStrip works through a grid of square cells of this size, painting a shaded face
// and then calling one of four glyph functions that share a signature and take the cell's top left
// corner. Logo is separate and uses fixed coordinates on its own canvas. Both set up their own
// canvas and painter for the ratio they are given.
constexpr int kCell = 40;

// The default width suits the button glyphs; Logo passes 5 for its heavier gear.
QPen Ink(const QColor& c, qreal w = 2.2) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with its corner turned down.
QPainterPath Sheet(qreal x, qreal y) {
    // The outline cuts the corner from (24, 6) to (30, 12); DrawNew adds the two lines that meet
    // at (24, 12) to complete the fold.
    QPainterPath p;
    p.moveTo(x + 10, y + 6);
    p.lineTo(x + 24, y + 6);
    p.lineTo(x + 30, y + 12);
    p.lineTo(x + 30, y + 34);
    p.lineTo(x + 10, y + 34);
    p.closeSubpath();
    return p;
}

void DrawNew(QPainter& p, qreal x, qreal y, const QColor& ink, const QColor& fill) {
    p.setPen(Ink(ink));
    p.setBrush(fill);
    p.drawPath(Sheet(x, y));
    p.drawLine(QPointF(x + 24, y + 6), QPointF(x + 24, y + 12));
    p.drawLine(QPointF(x + 24, y + 12), QPointF(x + 30, y + 12));
    // A star: the factory's configuration, new.
    p.drawLine(QPointF(x + 20, y + 18), QPointF(x + 20, y + 28));
    p.drawLine(QPointF(x + 15, y + 23), QPointF(x + 25, y + 23));
}

void DrawOpen(QPainter& p, qreal x, qreal y, const QColor& ink, const QColor& fill) {
    p.setPen(Ink(ink));
    p.setBrush(fill);
    QPainterPath back;
    back.moveTo(x + 5, y + 31);
    back.lineTo(x + 5, y + 10);
    back.lineTo(x + 14, y + 10);
    back.lineTo(x + 17, y + 13);
    back.lineTo(x + 31, y + 13);
    back.lineTo(x + 31, y + 18);
    // The path is open, so its fill is closed by a straight line from (31, 18) to (5, 31). The
    // front, drawn next, covers that slanting edge.
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(x + 5, y + 31);
    front.lineTo(x + 11, y + 18);
    front.lineTo(x + 36, y + 18);
    front.lineTo(x + 30, y + 31);
    front.closeSubpath();
    p.drawPath(front);
}

void DrawSave(QPainter& p, qreal x, qreal y, const QColor& ink, const QColor& fill) {
    p.setPen(Ink(ink));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(x + 7, y + 7, 26, 26), 3, 3);
    // The shutter and label are outlines only, so the body's fill shows through them.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(x + 12, y + 7, 14, 8));
    p.drawRect(QRectF(x + 12, y + 21, 16, 12));
}

void DrawSend(QPainter& p, qreal x, qreal y, const QColor& ink, const QColor& fill) {
    p.setPen(Ink(ink));
    p.setBrush(fill);
    // The panel, and an arrow into it.
    p.drawRoundedRect(QRectF(x + 20, y + 8, 14, 24), 2, 2);
    p.drawLine(QPointF(x + 23, y + 13), QPointF(x + 31, y + 13));
    QPainterPath arrow;
    arrow.moveTo(x + 5, y + 17);
    arrow.lineTo(x + 12, y + 17);
    arrow.lineTo(x + 12, y + 12);
    // The tip stops one place short of the panel's left edge at x + 20, level with the panel's
    // middle: 8 + 24 / 2 = 20.
    arrow.lineTo(x + 19, y + 20);
    arrow.lineTo(x + 12, y + 28);
    arrow.lineTo(x + 12, y + 23);
    arrow.lineTo(x + 5, y + 23);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

QImage ButtonStrip(double ratio) {
    QImage image = ArtCanvas(4 * kCell, 3 * kCell, ratio, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    using Draw = void (*)(QPainter&, qreal, qreal, const QColor&, const QColor&);
    // The order here is the order of the columns, just as the order of looks below is that of the
    // rows; changing either moves buttons within the strip.
    const Draw glyphs[4] = {DrawNew, DrawOpen, DrawSave, DrawSend};
    struct Look {
        QColor face, ink, fill;
    };
    const Look looks[3] = {{QColor(70, 100, 140), QColor(230, 238, 250), QColor(120, 150, 190)},
                           {QColor(120, 170, 230), QColor(255, 255, 255), QColor(255, 200, 90)},
                           {QColor(90, 90, 96), QColor(150, 150, 156), QColor(110, 110, 116)}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Save in the off row is column 2, row 2, so its cell starts at (80, 80).
            const qreal x = col * kCell, y = row * kCell;
            // Gradient points are positions on the canvas, not relative to the shape, so each cell
            // needs its own.
            QLinearGradient g(x, y, x, y + kCell);
            g.setColorAt(0, looks[row].face.lighter(130));
            g.setColorAt(1, looks[row].face.darker(120));
            p.setPen(QPen(looks[row].face.darker(160), 1));
            p.setBrush(g);
            // The face is 38 places wide and the 1-place outline adds half a place on each side,
            // so neighbouring buttons stay one place apart.
            p.drawRoundedRect(QRectF(x + 1, y + 1, kCell - 2, kCell - 2), 7, 7);
            glyphs[col](p, x, y, looks[row].ink, looks[row].fill);
        }
    }
    return image;
}

QImage Logo(double ratio) {
    QImage image = ArtCanvas(240, 100, ratio, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A shield with a gear: the panel's configuration.
    QPainterPath shield;
    shield.moveTo(45, 10);
    shield.cubicTo(58, 15, 68, 16, 74, 16);
    shield.cubicTo(74, 50, 64, 76, 45, 90);
    shield.cubicTo(26, 76, 16, 50, 16, 16);
    shield.cubicTo(22, 16, 32, 15, 45, 10);
    QLinearGradient g(0, 10, 0, 90);
    g.setColorAt(0, QColor(217, 231, 255));
    g.setColorAt(1, QColor(122, 146, 182));
    p.setPen(QPen(QColor(32, 64, 96), 2.5));
    p.setBrush(g);
    p.drawPath(shield);
    p.setPen(Ink(QColor(32, 64, 96), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(45, 46), 12, 12);
    for (int k = 0; k < 8; ++k) {
        // Saving and restoring undoes the move and turn after each tooth; otherwise they would add
        // up and scatter the teeth.
        p.save();
        p.translate(45, 46);
        p.rotate(45.0 * k);
        // The ring's stroke reaches from 9.5 to 14.5 places from the centre, so a tooth starting
        // at 14 joins it without a gap.
        p.drawLine(QPointF(0, -14), QPointF(0, -19));
        p.restore();
    }
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(28);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(230, 238, 250));
    p.drawText(QRect(88, 18, 150, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvanta"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(255, 214, 150));
    p.drawText(QRect(90, 54, 150, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Configuration"));
    return image;
}

}  // namespace

// These numbers share one series with the other resources in the generator and must not be used
// there again.
std::vector<std::pair<int, QImage (*)(double ratio)>> ConfigArtwork() {
    return {{124, Logo}, {125, ButtonStrip}};
}
