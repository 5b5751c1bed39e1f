/*
 * Paints the side bar's background and three strips of small pictures laid side by side. The strip
 * functions make a transparent canvas and call the helpers with a horizontal position or an index;
 * the helpers set their own pens and brushes, so nothing depends on what was drawn before.
 * Positions within a strip are fixed, so whatever cuts pictures out of it has to use the same
 * offsets.
 */
#include "orvanta/res/artgen_controls.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "orvanta/res/artgen_canvas.h"

namespace {

QPen Line(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A check box in a 20 x 20 slot at x.
void CheckBox(QPainter& p, int x, bool ticked, bool muted) {
    // The half place puts the 1-place outline on whole pixels at ratio 1, from 3 to 4 on the left,
    // and centres the box in its slot: 3.5 + 13 / 2 = 10.
    const QRectF box(x + 3.5, 3.5, 13, 13);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, muted ? QColor(214, 214, 214) : QColor(255, 255, 255));
    fill.setColorAt(1, muted ? QColor(190, 190, 190) : QColor(226, 232, 240));
    p.setPen(QPen(muted ? QColor(128, 128, 128) : QColor(64, 0, 0), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 2, 2);
    if (!ticked)
        return;
    p.setPen(Line(muted ? QColor(120, 120, 120) : QColor(0, 100, 0), 2.2));
    QPainterPath tick;
    tick.moveTo(x + 6.2, 10.2);
    tick.lineTo(x + 9.0, 13.2);
    tick.lineTo(x + 14.2, 6.6);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void Radio(QPainter& p, int x, bool on) {
    const QRectF ring(x + 3.5, 3.5, 13, 13);
    // The gradient starts 2 places up and left of the centre, which makes the button look lit from
    // that side.
    QRadialGradient fill(ring.center() - QPointF(2, 2), 9);
    fill.setColorAt(0, QColor(255, 255, 255));
    fill.setColorAt(1, QColor(214, 222, 232));
    p.setPen(QPen(QColor(64, 0, 0), 1));
    p.setBrush(fill);
    p.drawEllipse(ring);
    if (!on)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 64, 160));
    p.drawEllipse(ring.center(), 3.4, 3.4);
}

enum class Face { Up, Pressed, ReadOnly };

// A push-button face of 160 x 20 at x; caps of 10 pixels stretch nowhere.
void ButtonFace(QPainter& p, int x, Face face) {
    // With the outline's half place on each side, the face fills its 160 x 20 area exactly, so
    // adjoining faces touch but do not overlap.
    const QRectF r(x + 0.5, 0.5, 159, 19);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    // These are the colours of the raised face. Pressed puts the darker shade on top so that it
    // looks sunken, and ReadOnly gives both ends the same grey, which makes it flat.
    QColor light(246, 246, 246), dark(200, 204, 210), edge(112, 112, 112);
    if (face == Face::Pressed)
        light = QColor(188, 192, 200), dark = QColor(226, 228, 232), edge = QColor(64, 64, 64);
    if (face == Face::ReadOnly)
        light = dark = QColor(212, 212, 212), edge = QColor(160, 160, 160);
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    // A read-only face gets no line along its top edge, which would make it look raised or sunken.
    if (face == Face::ReadOnly)
        return;
    p.setPen(QPen(face == Face::Up ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 60), 1));
    // At height 1.5 the line fills the pixel row just below the outline at ratio 1.
    p.drawLine(QPointF(x + 3, 1.5), QPointF(x + 157, 1.5));
}

// One section icon, by the icon number its section carries in the item table: a plate of
// the section's colour with a simple white sign.
void SectionIcon(QPainter& p, int index) {
    const QRectF r(index * 40 + 3, 3, 34, 34);
    // The hue moves on by 33 degrees per icon and wraps to stay below 360: icon 4 gets 332, icon 5
    // gets 365 - 360 = 5. The eleven icons drawn here all get different hues.
    const QColor plate = QColor::fromHsv((index * 33 + 200) % 360, 150, 170);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, plate.lighter(130));
    fill.setColorAt(1, plate.darker(140));
    p.setPen(QPen(QColor(255, 255, 255, 180), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 7, 7);
    p.setPen(Line(Qt::white, 2.4));
    // The signs are outlines in the white pen; without this they would be filled with the plate's
    // gradient.
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    // The signs are placed relative to the plate's centre, and arc angles are in sixteenths of a
    // degree, anticlockwise from three o'clock. SectionIconStrip passes 0 to 10, so 10 takes the
    // default branch.
    switch (index) {
        case 0:  // users: a head and shoulders
            p.drawEllipse(c + QPointF(0, -6), 5, 5);
            p.drawArc(QRectF(c.x() - 10, c.y() + 1, 20, 18), 0, 180 * 16);
            break;
        case 1:  // outputs: an arrow out of a box
            p.drawRect(QRectF(c.x() - 10, c.y() - 4, 12, 12));
            p.drawLine(c + QPointF(-2, 2), c + QPointF(10, -10));
            p.drawLine(c + QPointF(10, -10), c + QPointF(3, -10));
            p.drawLine(c + QPointF(10, -10), c + QPointF(10, -3));
            break;
        case 2:  // areas: a house
            p.drawPolyline(
                QPolygonF({c + QPointF(-10, 0), c + QPointF(0, -10), c + QPointF(10, 0)}));
            p.drawRect(QRectF(c.x() - 7, c.y(), 14, 10));
            break;
        case 3:  // keypads: a grid of keys
            // i % 3 gives the column and i / 3 the row: key 5 is column 2, row 1, at (5, -2.5)
            // from the centre.
            for (int i = 0; i < 9; ++i)
                p.drawRect(QRectF(c.x() - 10 + (i % 3) * 7.5, c.y() - 10 + (i / 3) * 7.5, 4, 4));
            break;
        case 4:  // keyswitches: a key
            p.drawEllipse(c + QPointF(-5, 0), 5, 5);
            p.drawLine(c + QPointF(0, 0), c + QPointF(11, 0));
            p.drawLine(c + QPointF(8, 0), c + QPointF(8, 5));
            break;
        case 5:  // zones: a detector's waves
            p.drawEllipse(c + QPointF(-6, 0), 3, 3);
            // Both arcs are centred 3 places left of the plate's centre, with radii 9 and 13, and
            // face right.
            p.drawArc(QRectF(c.x() - 12, c.y() - 9, 18, 18), -50 * 16, 100 * 16);
            p.drawArc(QRectF(c.x() - 16, c.y() - 13, 26, 26), -50 * 16, 100 * 16);
            break;
        case 6:  // time zones: a calendar
            p.drawRect(QRectF(c.x() - 10, c.y() - 8, 20, 18));
            p.drawLine(c + QPointF(-10, -2), c + QPointF(10, -2));
            break;
        case 7:  // communication: an aerial
            p.drawLine(c + QPointF(0, -4), c + QPointF(0, 11));
            // The two arcs share the aerial's tip, 4 places above the centre, as their middle.
            p.drawArc(QRectF(c.x() - 7, c.y() - 11, 14, 14), 30 * 16, 120 * 16);
            p.drawArc(QRectF(c.x() - 12, c.y() - 16, 24, 24), 40 * 16, 100 * 16);
            break;
        case 8:  // report channels: a telephone handset
            p.drawArc(QRectF(c.x() - 11, c.y() - 11, 22, 22), 200 * 16, 140 * 16);
            p.drawLine(c + QPointF(-11, 2), c + QPointF(-6, 2));
            p.drawLine(c + QPointF(6, 2), c + QPointF(11, 2));
            break;
        case 9:  // clock and timers: a clock
            p.drawEllipse(c, 11, 11);
            p.drawLine(c, c + QPointF(0, -7));
            p.drawLine(c, c + QPointF(5, 3));
            break;
        default:  // miscellaneous: three dots
            for (int i = -1; i <= 1; ++i) p.drawEllipse(c + QPointF(i * 8, 0), 2, 2);
            break;
    }
}

}  // namespace

QImage SideBarBackground(double ratio) {
    // As wide as the editor's side bar: each row shows the picture's part behind it.
    constexpr int kWidth = 250;
    QImage image = ArtCanvas(kWidth, 800, ratio, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, kWidth, 800);
    sky.setColorAt(0, QColor(44, 78, 117));
    sky.setColorAt(0.6, QColor(28, 52, 86));
    sky.setColorAt(1, QColor(16, 30, 52));
    p.fillRect(QRect(0, 0, kWidth, 800), sky);
    // Faint diagonal lines give the picture some texture.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    // The lines rise to the right at 45 degrees. Starting at -800 lets the first one end in the
    // top left corner, so the upper part is covered too; what lies outside the canvas is clipped.
    for (int i = -800; i < kWidth; i += 12) p.drawLine(i, 800, i + 800, 0);
    return image;
}

QImage SectionIconStrip(double ratio) {
    // 440 is 11 icons of 40 places; another icon needs both a wider canvas and a higher loop
    // limit.
    QImage image = ArtCanvas(440, 40, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 11; ++i) SectionIcon(p, i);
    return image;
}

QImage CellStripImage(double ratio) {
    // The width is made up of six 20-place slots and three faces of 160: 120 + 480 = 600. The
    // first slot is left clear, so the check boxes start at 20.
    QImage image = ArtCanvas(600, 20, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    CheckBox(p, 20, false, false);
    CheckBox(p, 40, true, false);
    CheckBox(p, 60, true, true);
    Radio(p, 80, false);
    Radio(p, 100, true);
    ButtonFace(p, 120, Face::Up);
    ButtonFace(p, 280, Face::Pressed);
    ButtonFace(p, 440, Face::ReadOnly);
    return image;
}

QImage GridCheckStrip(double ratio) {
    QImage image = ArtCanvas(60, 20, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    CheckBox(p, 0, false, false);
    CheckBox(p, 20, true, false);
    // The muted box is unticked here, whereas the one in CellStripImage is ticked.
    CheckBox(p, 40, false, true);
    return image;
}
