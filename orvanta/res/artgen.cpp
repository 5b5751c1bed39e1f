// Draws the program's artwork, one PNG per resource number and device pixel ratio, and the
// resource list that compiles them into the program, and the program's icon for the desktop's
// icon theme. Run at build time: artgen <output folder>.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "orvanta/res/artgen_canvas.h"
#include "orvanta/res/artgen_config.h"
#include "orvanta/res/artgen_controls.h"
#include "orvanta/res/artgen_devices.h"
#include "orvanta/res/artgen_monitor.h"
#include "orvanta/res/artratios.h"

namespace {

// Builds a table of numbered pictures, paints them and writes the files along with a list naming
// them. AllResources pairs numbers with functions that take a pixel ratio and return a finished
// QImage; main calls these once per ratio in kArtRatios, saves the image, then lists its name.
// Buttons share one routine, fed by a Glyph for the sign and a Look for the colours, while the
// main picture is painted in layers, back to front. Coordinates are in places, not pixels, since
// ArtCanvas gives the image its ratio. The theme icons come last, at ratio 1 and outside the list.
enum class Glyph { Connect, Monitor, Config, Upgrade, User, About, Options };
// The order here has no bearing on the resource numbers; the lists of looks in AllResources set
// those.
enum class Look { Disabled, Normal, Hot };

const QColor kDeepBlue(32, 64, 96);
const QColor kSteel(122, 146, 182);
const QColor kPale(217, 231, 255);

QPen Stroke(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The glyph functions expect a square: u is a tenth of the width and measures heights too. A
// 64-place button hands over 60 - 2 * 15.36 = 29.28 places, so u is about 2.93.
void DrawPlug(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal u = r.width() / 10;
    p.setPen(Stroke(c, u * 0.9));
    // Two halves of a plug meeting in the middle, with a spark between them.
    p.drawLine(QPointF(r.left() + u, r.bottom() - u),
               QPointF(r.left() + 3 * u, r.bottom() - 3 * u));
    p.drawLine(QPointF(r.right() - u, r.top() + u), QPointF(r.right() - 3 * u, r.top() + 3 * u));
    p.setBrush(c);
    // b is a turned by half a circle about the centre: the offsets that a takes from the left and
    // bottom, b takes from the right and top. Change both together or the halves no longer face
    // each other.
    QPolygonF a, b;
    a << QPointF(r.left() + 2.2 * u, r.bottom() - 4.6 * u)
      << QPointF(r.left() + 4.6 * u, r.bottom() - 2.2 * u)
      << QPointF(r.left() + 5.6 * u, r.bottom() - 3.2 * u)
      << QPointF(r.left() + 3.2 * u, r.bottom() - 5.6 * u);
    b << QPointF(r.right() - 2.2 * u, r.top() + 4.6 * u)
      << QPointF(r.right() - 4.6 * u, r.top() + 2.2 * u)
      << QPointF(r.right() - 5.6 * u, r.top() + 3.2 * u)
      << QPointF(r.right() - 3.2 * u, r.top() + 5.6 * u);
    p.drawPolygon(a);
    p.drawPolygon(b);
    p.drawLine(QPointF(r.left() + 4.4 * u, r.top() + 4.0 * u),
               QPointF(r.left() + 5.2 * u, r.top() + 4.8 * u));
    p.drawLine(QPointF(r.left() + 5.2 * u, r.top() + 5.2 * u),
               QPointF(r.left() + 6.0 * u, r.top() + 6.0 * u));
}

void DrawMonitor(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal u = r.width() / 10;
    p.setPen(Stroke(c, u * 0.8));
    // The painter arrives with Button's highlight gradient as its brush; without this line the
    // screen would be filled with it.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r.left() + u, r.top() + 1.5 * u, 8 * u, 5.5 * u), u * 0.6, u * 0.6);
    p.drawLine(QPointF(r.center().x(), r.top() + 7 * u),
               QPointF(r.center().x(), r.top() + 8.5 * u));
    p.drawLine(QPointF(r.left() + 3 * u, r.top() + 8.6 * u),
               QPointF(r.right() - 3 * u, r.top() + 8.6 * u));
    // A pulse line across the screen.
    QPainterPath pulse;
    // drawPath fills an open path as though it were closed, so the pulse also relies on the empty
    // brush set above.
    pulse.moveTo(r.left() + 2 * u, r.top() + 4.5 * u);
    pulse.lineTo(r.left() + 3.8 * u, r.top() + 4.5 * u);
    pulse.lineTo(r.left() + 4.6 * u, r.top() + 2.8 * u);
    pulse.lineTo(r.left() + 5.6 * u, r.top() + 5.8 * u);
    pulse.lineTo(r.left() + 6.3 * u, r.top() + 4.5 * u);
    pulse.lineTo(r.right() - 2 * u, r.top() + 4.5 * u);
    p.drawPath(pulse);
}

// Goes once round the circle in 16 steps of 22.5 degrees, switching between the outer and inner
// radius. The line from one step's end to the next step's start makes the flank of a tooth.
void DrawGear(QPainter& p, const QRectF& r, const QColor& c) {
    const QPointF m = r.center();
    const qreal outer = r.width() * 0.42, inner = r.width() * 0.31, hole = r.width() * 0.13;
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Step 0 spans 0 to 22.5 degrees at the outer radius, step 1 spans 22.5 to 45 at the inner
        // one. M_PI comes first so that the division is done in floating point.
        const qreal a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const qreal rad = i % 2 == 0 ? outer : inner;
        const QPointF p0(m.x() + rad * std::cos(a0), m.y() + rad * std::sin(a0));
        const QPointF p1(m.x() + rad * std::cos(a1), m.y() + rad * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    // Step 15 ends on the inner radius at 360 degrees, so closing the path draws the last flank
    // out to the first point.
    gear.closeSubpath();
    gear.addEllipse(m, hole, hole);
    // The hole lies inside the gear's outline, so it is enclosed twice and stays unpainted under
    // the odd-even rule; the button's face shows through it.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear);
}

void DrawUpArrow(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal u = r.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF arrow;
    arrow << QPointF(r.center().x(), r.top() + u) << QPointF(r.right() - 1.5 * u, r.top() + 5 * u)
          << QPointF(r.center().x() + 1.3 * u, r.top() + 5 * u)
          << QPointF(r.center().x() + 1.3 * u, r.top() + 7.2 * u)
          << QPointF(r.center().x() - 1.3 * u, r.top() + 7.2 * u)
          << QPointF(r.center().x() - 1.3 * u, r.top() + 5 * u)
          << QPointF(r.left() + 1.5 * u, r.top() + 5 * u);
    p.drawPolygon(arrow);
    p.drawRoundedRect(QRectF(r.left() + 2 * u, r.top() + 8 * u, 6 * u, 1.2 * u), 0.4 * u, 0.4 * u);
}

void DrawUser(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal u = r.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(r.center().x(), r.top() + 3.3 * u), 1.9 * u, 1.9 * u);
    QPainterPath body;
    body.moveTo(r.left() + 1.8 * u, r.top() + 9 * u);
    // Both control points lie at 5.4 u, but the curve rises only to (9 + 3 * 5.4 + 3 * 5.4 + 9) /
    // 8 = 6.3 u. That leaves 1.1 u clear below the head, which ends at 5.2 u.
    body.cubicTo(r.left() + 1.8 * u, r.top() + 5.4 * u, r.right() - 1.8 * u, r.top() + 5.4 * u,
                 r.right() - 1.8 * u, r.top() + 9 * u);
    body.closeSubpath();
    p.drawPath(body);
}

void DrawInfo(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal u = r.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(r.center().x(), r.top() + 2.3 * u), 1.1 * u, 1.1 * u);
    p.drawRoundedRect(QRectF(r.center().x() - 1 * u, r.top() + 4.2 * u, 2 * u, 4.8 * u), 0.5 * u,
                      0.5 * u);
}

void DrawSliders(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal u = r.width() / 10;
    p.setPen(Stroke(c, u * 0.8));
    // Knob positions in units from the left edge; they belong between the ends of the lines, at
    // 1.5 and 8.5.
    const qreal knobs[3] = {3.5, 6.5, 4.5};
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + (2.5 + 2.5 * i) * u;
        p.drawLine(QPointF(r.left() + 1.5 * u, y), QPointF(r.right() - 1.5 * u, y));
        p.setBrush(c);
        // The pen is still set, so a knob's radius comes to 0.9 u plus half the 0.8 u stroke, 1.3
        // u.
        p.drawEllipse(QPointF(r.left() + knobs[i] * u, y), 0.9 * u, 0.9 * u);
    }
}

// There is no default case: a value without a branch draws nothing, so a new Glyph needs one here
// as well as a row in AllResources.
void DrawGlyph(QPainter& p, Glyph g, const QRectF& r, const QColor& c) {
    switch (g) {
        case Glyph::Connect:
            DrawPlug(p, r, c);
            break;
        case Glyph::Monitor:
            DrawMonitor(p, r, c);
            break;
        case Glyph::Config:
            DrawGear(p, r, c);
            break;
        case Glyph::Upgrade:
            DrawUpArrow(p, r, c);
            break;
        case Glyph::User:
            DrawUser(p, r, c);
            break;
        case Glyph::About:
            DrawInfo(p, r, c);
            break;
        case Glyph::Options:
            DrawSliders(p, r, c);
            break;
    }
}

// A round button: a shaded disc with a rim and the glyph; the hot look glows.
QImage Button(Glyph g, Look look, int size, double ratio) {
    QImage image = ArtCanvas(size, size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Two places stay free around the disc, which is where the glow of the hot look can be seen.
    const QRectF disc(2, 2, size - 4, size - 4);
    QColor top(90, 130, 190), bottom(22, 48, 92), glyph(240, 246, 255), rim(200, 220, 250);
    if (look == Look::Disabled) {
        top = QColor(120, 124, 130), bottom = QColor(70, 72, 78), glyph = QColor(160, 164, 170),
        rim = QColor(130, 134, 140);
    } else if (look == Look::Hot) {
        top = QColor(255, 196, 96), bottom = QColor(196, 100, 20), glyph = QColor(255, 255, 255),
        rim = QColor(255, 236, 190);
        // At size 64 the glow keeps its strength out to 0.8 * 32 = 25.6 places and fades to
        // nothing at 32. The disc and its rim are painted over it out to 30, so only a thin outer
        // ring remains; drawn later, the glow would tint the whole face.
        QRadialGradient glow(disc.center(), size / 2.0);
        glow.setColorAt(0.8, QColor(255, 210, 120, 160));
        glow.setColorAt(1.0, QColor(255, 210, 120, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(0, 0, size, size));
    }
    QLinearGradient shade(disc.topLeft(), disc.bottomLeft());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    // The rim grows with the button: 2 places at size 64, about 1.3 at 42, and not less than 1.
    p.setPen(QPen(rim, std::max(1.0, size / 32.0)));
    p.setBrush(shade);
    // Half of a stroke falls outside its path, so the ellipse is drawn one place in; at size 64
    // that half is exactly one place and the rim ends at the disc's edge.
    p.drawEllipse(disc.adjusted(1, 1, -1, -1));
    // Highlight on the upper half.
    QLinearGradient shine(disc.topLeft(), QPointF(disc.left(), disc.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, look == Look::Disabled ? 40 : 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // The ellipse runs past the disc's centre, but the gradient is fully clear from there on, so
    // no lower edge shows. At size 64 the ellipse ends at 35.84 and the gradient at 32.
    p.drawEllipse(QRectF(disc.left() + size * 0.15, disc.top() + size * 0.06,
                         disc.width() - size * 0.3, disc.height() * 0.5));
    const qreal inset = size * 0.24;
    // Painted after the highlight, which would otherwise whiten the upper part of the glyph.
    DrawGlyph(p, g, disc.adjusted(inset, inset, -inset, -inset), glyph);
    return image;
}

void DrawSkyAndRings(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 550);
    sky.setColorAt(0, QColor(14, 30, 58));
    sky.setColorAt(0.6, QColor(36, 70, 112));
    sky.setColorAt(1, QColor(64, 104, 150));
    p.fillRect(QRect(0, 0, 780, 550), sky);
    // Soft rings behind the house.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // Opacity falls from 40 to 15 as the radius grows from 90 to 260. More rings need a
        // smaller step, since i = 9 would already give -5.
        p.setPen(QPen(QColor(150, 190, 240, 40 - i * 5), 2));
        p.drawEllipse(QPointF(200, 300), 90.0 + i * 34, 90.0 + i * 34);
    }
}

void DrawHouse(QPainter& p) {
    QPolygonF roof;
    roof << QPointF(90, 300) << QPointF(200, 200) << QPointF(310, 300);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 70));
    p.drawPolygon(roof);
    // The walls start 5 places above the roof's lower edge, so no sky shows between them, and end
    // at 430, where the ground begins.
    p.drawRect(QRectF(115, 295, 170, 135));
    p.setBrush(QColor(255, 214, 128));
    p.drawRect(QRectF(140, 320, 40, 36));
    p.drawRect(QRectF(220, 320, 40, 36));
    p.setBrush(QColor(60, 90, 130));
    p.drawRect(QRectF(182, 368, 36, 62));
}

// The outline is symmetrical about x = 200, the line of the roof's peak: 270 on the right answers
// 130 on the left. A point moved on one side needs its twin moved too.
void DrawShield(QPainter& p) {
    QPainterPath shield;
    shield.moveTo(200, 120);
    shield.cubicTo(240, 135, 262, 132, 270, 130);
    shield.cubicTo(268, 190, 245, 225, 200, 245);
    shield.cubicTo(155, 225, 132, 190, 130, 130);
    shield.cubicTo(138, 132, 160, 135, 200, 120);
    QLinearGradient sh(130, 120, 270, 245);
    // The fill is partly transparent, so the roof's peak at y = 200 can be seen through the
    // shield, whose tip reaches down to 245.
    sh.setColorAt(0, QColor(140, 180, 230, 200));
    sh.setColorAt(1, QColor(60, 100, 160, 200));
    p.setBrush(sh);
    p.setPen(QPen(QColor(220, 235, 255), 3));
    p.drawPath(shield);
    p.setPen(QPen(QColor(255, 255, 255), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(172, 180), QPointF(193, 202), QPointF(230, 158)}));
}

// The ground, the curve along which the four large buttons sit, and the name.
void DrawGroundCurveAndName(QPainter& p) {
    p.setPen(Qt::NoPen);
    // Translucent, so the sky and rings have to be there first for it to darken.
    p.setBrush(QColor(10, 24, 44, 160));
    p.drawRect(QRectF(0, 430, 780, 120));
    // Only the track is painted here; the buttons are separate pictures with their own resource
    // numbers.
    QPainterPath path;
    path.moveTo(452, 150);
    path.cubicTo(440, 260, 470, 380, 560, 480);
    p.setPen(QPen(QColor(180, 210, 250, 90), 22, Qt::SolidLine, Qt::RoundCap));
    // Without this, drawPath would fill the space between the open curve and its chord with the
    // ground's colour.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.fillRect(QRect(0, 0, 780, 62), QColor(8, 18, 36, 150));
    QFont title(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not depend on the screen's reported resolution,
    // so the text keeps its proportion to the picture.
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(220, 232, 250));
    p.drawText(QRect(24, 8, 400, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvanta"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(150, 180, 220));
    p.drawText(QRect(26, 470, 360, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Intruder-alarm panels: monitor, control, configure"));
}

// The main window's picture: a night-blue field, a lit house with a shield, the name, and the
// curve along which the four large buttons sit.
QImage Background(double ratio) {
    // A format without transparency is enough, because the sky covers the whole canvas before
    // anything else is painted.
    QImage image = ArtCanvas(780, 550, ratio, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSkyAndRings(p);
    DrawHouse(p);
    DrawShield(p);
    DrawGroundCurveAndName(p);
    return image;
}

// The program's icon: a shield with a check mark on a round field.
QImage ShieldIcon(int size, const QColor& field, double ratio = 1) {
    QImage image = ArtCanvas(size, size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape is laid out on a 32 x 32 field and scaled, pen included: at size 16 the check
    // mark's 2.6 stroke becomes 1.3 wide.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(field);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    QPainterPath shield;
    shield.moveTo(16, 5);
    shield.cubicTo(20, 6.5, 23, 7, 25, 7);
    shield.cubicTo(25, 16, 22, 23, 16, 27);
    shield.cubicTo(10, 23, 7, 16, 7, 7);
    shield.cubicTo(9, 7, 12, 6.5, 16, 5);
    p.setBrush(kPale);
    p.drawPath(shield);
    p.setPen(QPen(kDeepBlue, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(11.5, 15.5), QPointF(15, 19), QPointF(21, 11.5)}));
    return image;
}

// The log-in icon: a key.
QImage KeyIcon(double ratio) {
    QImage image = ArtCanvas(32, 32, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 214, 110), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 11), 6, 6);
    // The shaft follows y = x + 1, so the two bits, starting at (22, 23) and (25.5, 26.5), begin
    // on it.
    p.drawLine(QPointF(14.5, 15.5), QPointF(27, 28));
    p.drawLine(QPointF(22, 23), QPointF(25, 20));
    p.drawLine(QPointF(25.5, 26.5), QPointF(28, 24));
    return image;
}

// The About picture: the program's picture in small, with room for text at the lower left.
QImage AboutPicture(double ratio) {
    QImage image = ArtCanvas(400, 320, ratio, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 320);
    g.setColorAt(0, QColor(200, 216, 238));
    g.setColorAt(1, QColor(238, 244, 252));
    p.fillRect(QRect(0, 0, 400, 320), g);
    // The shield is drawn 128 places wide and reduced to 120. Passing the ratio on gives it pixels
    // to match the canvas's density.
    p.drawImage(QRectF(250, 40, 120, 120), ShieldIcon(128, kSteel, ratio));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kDeepBlue);
    p.drawText(QRect(24, 60, 230, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvanta"));
    p.setPen(QPen(kSteel, 3));
    p.drawLine(QPointF(24, 130), QPointF(230, 130));
    return image;
}

// The upgrade menu's icons, 30 x 25 each: panel, wired keypad, wireless keypad, wired
// extender, wireless extender, voice, radio module.
QImage MenuStrip(double ratio) {
    QImage image = ArtCanvas(210, 25, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(255, 208, 192), dark(32, 64, 96);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so these
    // are upper right quarter circles of radius 3 and 6 about (x, y).
    auto waves = [&](qreal x, qreal y) {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 2; ++i)
            p.drawArc(QRectF(x - 3 - 3 * i, y - 3 - 3 * i, 6 + 6 * i, 6 + 6 * i), 0, 90 * 16);
    };
    auto keypad = [&](qreal x) {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(dark);
        p.drawRoundedRect(QRectF(x + 7, 4, 13, 18), 2, 2);
        p.setBrush(ink);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(x + 9.5 + c * 3.2, 9 + r * 3.8, 1.8, 1.8));
    };
    auto extender = [&](qreal x) {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(dark);
        p.drawRect(QRectF(x + 5, 7, 18, 12));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(x + 8 + i * 4, 19), QPointF(x + 8 + i * 4, 22));
    };
    // Panel: a box with a display.
    p.setPen(QPen(ink, 1.4));
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(4, 3, 22, 19), 2, 2);
    p.setBrush(ink);
    p.drawRect(QRectF(8, 7, 14, 4));
    // Each icon stays inside its 30-pixel cell, the radio waves of the wireless ones too.
    keypad(30);
    // The cell runs from 60 to 90. Starting 3 places early puts the keypad at 64 to 77 and leaves
    // room for the waves, which reach 86.
    keypad(57);
    waves(80, 7);
    extender(90);
    // Shifted 4 places left in the cell from 120 to 150 for the same reason: the box ends at 139
    // and the waves reach 148.
    extender(116);
    waves(142, 6);
    // Voice: a speaker.
    p.setPen(QPen(ink, 1.4));
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(157, 10), QPointF(161, 10), QPointF(166, 5), QPointF(166, 20),
                             QPointF(161, 15), QPointF(157, 15)}));
    p.setBrush(Qt::NoBrush);
    // Both arcs span 60 degrees either side of three o'clock and are centred at height 12.5, the
    // middle of the speaker.
    p.drawArc(QRectF(164, 7, 8, 11), -60 * 16, 120 * 16);
    p.drawArc(QRectF(164, 4, 13, 17), -60 * 16, 120 * 16);
    // Radio module: a chip with an aerial.
    p.setBrush(dark);
    p.drawRect(QRectF(188, 10, 14, 11));
    p.drawLine(QPointF(199, 10), QPointF(199, 3));
    waves(199, 3);
    return image;
}

// One numbered picture. draw is a std::function because the table holds plain functions as well as
// lambdas with captured values. format selects the encoder when saving and also goes into the call
// that makes the file name.
struct Resource {
    int number;
    std::function<QImage(double ratio)> draw;
    const char* format = "png";
};

// The table and grid controls' pictures.
void AddControlArtwork(std::vector<Resource>& all) {
    // JPEG has no transparency, which suits this opaque picture; the three strips below have clear
    // areas and stay PNG.
    all.push_back({122, SideBarBackground, "jpg"});
    all.push_back({123, SectionIconStrip});
    all.push_back({126, CellStripImage});
    all.push_back({151, GridCheckStrip});
}

// Numbers must not repeat: the file name is made from number, ratio index and format, so a second
// entry with the same number and format would overwrite the first one's files and be listed twice.
std::vector<Resource> AllResources() {
    std::vector<Resource> all = {{100, Background}};
    struct Row {
        Glyph glyph;
        // The number of the row's first look; the others follow on, so Connect takes 101 to 103
        // and User takes 116 and 117.
        int first;
        int size;
        bool smallButton;
    };
    const Row rows[] = {{Glyph::Connect, 101, 64, false}, {Glyph::Monitor, 104, 64, false},
                        {Glyph::Config, 110, 64, false},  {Glyph::Upgrade, 113, 64, false},
                        {Glyph::User, 116, 42, true},     {Glyph::About, 118, 42, true},
                        {Glyph::Options, 120, 42, true}};
    for (const Row& r : rows) {
        // Large buttons: disabled, normal, hot. Small ones are never disabled: normal, hot.
        const std::vector<Look> looks =
            r.smallButton ? std::vector<Look>{Look::Normal, Look::Hot}
                          : std::vector<Look>{Look::Disabled, Look::Normal, Look::Hot};
        // The lambda keeps copies of the row and the look, because rows and looks no longer exist
        // when main calls it.
        for (size_t i = 0; i < looks.size(); ++i)
            all.push_back({r.first + int(i), [r, look = looks[i]](double ratio) {
                               return Button(r.glyph, look, r.size, ratio);
                           }});
    }
    all.push_back({128, [](double ratio) { return ShieldIcon(32, kSteel, ratio); }});
    all.push_back({129, KeyIcon});
    all.push_back({142, AboutPicture});
    all.push_back({146, MenuStrip});
    AddControlArtwork(all);
    for (const auto& [number, draw] : MonitorArtwork()) all.push_back({number, draw});
    for (const auto& [number, draw] : ConfigArtwork()) all.push_back({number, draw});
    for (const auto& [number, draw] : DeviceArtwork()) all.push_back({number, draw});
    return all;
}

// The program's icon for the desktop's icon theme, at the sizes of the hicolor theme's folders
// that desktops look in: <folder>/icons/hicolor/<size>x<size>/apps/orvanta.png.
bool WriteThemeIcons(const QDir& out) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // arg replaces both %1 marks with the same number, giving 16x16 for the first size.
        const QString folder = out.filePath(QStringLiteral("icons/hicolor/%1x%1/apps").arg(size));
        // The result is not looked at here; a folder that could not be made shows up as a failed
        // save below.
        QDir().mkpath(folder);
        if (!ShieldIcon(size, kSteel).save(folder + QStringLiteral("/orvanta.png"), "png")) {
            std::fprintf(stderr, "artgen: cannot write the %d-pixel icon\n", size);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Created before the arguments are counted, because Qt removes its own options, such as
    // -platform, from argc and argv. Drawing text also needs this object to exist.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.absolutePath());
    QFile qrc(out.filePath(QStringLiteral("orvanta_art.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Declared after qrc, so it is destroyed first and flushes its text while the file is still
    // open.
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/res\">\n";
    // Each picture at every ratio, so that a dense screen shows it drawn for its density.
    for (const Resource& r : AllResources()) {
        for (size_t k = 0; k < kArtRatios.size(); ++k) {
            const QString name = ArtFileName(r.number, k, r.format);
            // A failure leaves the list without its closing tags, so the caller has to heed the
            // exit code: 1 for a file that could not be written, 2 for wrong arguments.
            if (!r.draw(kArtRatios[k]).save(out.filePath(name), r.format)) {
                std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(name));
                return 1;
            }
            list << "    <file>" << name << "</file>\n";
        }
    }
    list << "  </qresource>\n</RCC>\n";
    return WriteThemeIcons(out) ? 0 : 1;
}
