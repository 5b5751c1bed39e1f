// The monitor's artwork: the state icon strip (127), the button strip (135), the log category
// icons (136), the tip images (bitmap 138, white = transparent) and the picture viewer's
// buttons (139), each at the size and cell layout the monitor reads them in.

#include "orvanta/res/artgen_monitor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "orvanta/res/artgen_canvas.h"

namespace {

// The symbols the icons are made of, each drawn into a square.
enum class Sym {
    // The order of the symbols matters: DrawSymbol compares against Waves, Eye and Info to pick
    // one of four drawing functions. A new symbol must stand in the stretch whose function has a
    // case for it, otherwise that function's default branch draws nothing.
    Shield,
    Moon,
    Check,
    Bell,
    Flame,
    Cross,
    Exclaim,
    Key,
    Battery,
    Plug,
    Fuse,
    // Last symbol of DrawSymbolA; DrawSymbol tests against it.
    Waves,
    Phone,
    Network,
    Antenna,
    // Has no case in DrawSymbolB. DrawStateTile draws it as text instead, and passing it to
    // DrawSymbol paints nothing.
    Letters,
    Keypad,
    Bulb,
    Note,
    Box,
    Door,
    // Last symbol of DrawSymbolB; DrawSymbol tests against it.
    Eye,
    Clock24,
    Calendar,
    Fob,
    Person,
    Chip,
    Lock,
    Skip,
    Flask,
    Restart,
    Camera,
    // Last symbol of DrawSymbolC; whatever follows goes to DrawSymbolD.
    Info,
    Play,
    Pause,
    Next,
    Prev,
    Last,
    First,
    Disk,
    NoEntry,
    Dot,
};

// Round caps and joins let strokes that share an end point, such as the parts of the key or the
// note, meet without notches. A round cap also reaches half the pen width past the end point.
QPen Line(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Starts at the top centre, runs down the right shoulder, meets the left side in the bottom point,
// and closes from the left shoulder back to the top. Only the brush is set here; the outline uses
// the pen that DrawSymbol has prepared.
void DrawShield(QPainter& p, const QRectF& r, const QColor& c) {
    QPainterPath s;
    s.moveTo(r.center().x(), r.top());
    s.lineTo(r.right(), r.top() + r.height() * 0.18);
    s.quadTo(r.right(), r.bottom() - r.height() * 0.2, r.center().x(), r.bottom());
    s.quadTo(r.left(), r.bottom() - r.height() * 0.2, r.left(), r.top() + r.height() * 0.18);
    s.closeSubpath();
    p.setBrush(c);
    p.drawPath(s);
}

// The proportions come from the width alone, also the vertical ones, so r has to be square. The
// path climbs the left side, goes over the dome and down the right side; closing it draws the rim.
// The clapper's centre is 0.1 w above the bottom with a radius of 0.1 w, so it just touches the
// lower edge.
void DrawBell(QPainter& p, const QRectF& r, const QColor& c) {
    QPainterPath b;
    const qreal w = r.width();
    b.moveTo(r.left() + w * 0.1, r.bottom() - w * 0.2);
    b.quadTo(r.left() + w * 0.25, r.bottom() - w * 0.35, r.left() + w * 0.25, r.top() + w * 0.4);
    b.quadTo(r.left() + w * 0.25, r.top() + w * 0.08, r.center().x(), r.top() + w * 0.08);
    b.quadTo(r.right() - w * 0.25, r.top() + w * 0.08, r.right() - w * 0.25, r.top() + w * 0.4);
    b.quadTo(r.right() - w * 0.25, r.bottom() - w * 0.35, r.right() - w * 0.1,
             r.bottom() - w * 0.2);
    b.closeSubpath();
    p.setBrush(c);
    p.drawPath(b);
    p.drawEllipse(QPointF(r.center().x(), r.bottom() - w * 0.1), w * 0.1, w * 0.1);
}

// Two control points lie outside r, but a Bezier curve does not reach its control points: with a
// width of 1 the right side bulges to about 0.91, so the flame stays in its square. The last curve
// leads from the small left tongue back to the tip.
void DrawFlame(QPainter& p, const QRectF& r, const QColor& c) {
    QPainterPath f;
    const qreal w = r.width();
    f.moveTo(r.center().x(), r.top());
    f.cubicTo(r.right() + w * 0.1, r.top() + w * 0.45, r.right(), r.bottom(), r.center().x(),
              r.bottom());
    f.cubicTo(r.left(), r.bottom(), r.left() - w * 0.05, r.top() + w * 0.5, r.left() + w * 0.35,
              r.top() + w * 0.3);
    f.quadTo(r.left() + w * 0.4, r.top() + w * 0.5, r.center().x(), r.top());
    p.setBrush(c);
    p.drawPath(f);
}

// The case is outlined without a fill so that the single bar at its left end stays visible and the
// battery looks nearly empty. The case takes 0.86 of the width and the terminal another 0.12,
// which leaves 0.02 free on the right.
void DrawBattery(QPainter& p, const QRectF& r, const QColor& c) {
    const qreal w = r.width(), h = r.height();
    const QRectF body(r.left(), r.top() + h * 0.28, w * 0.86, h * 0.44);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, w * 0.06, w * 0.06);
    p.setBrush(c);
    p.drawRect(QRectF(body.right(), r.top() + h * 0.4, w * 0.12, h * 0.2));
    p.drawRect(
        QRectF(body.left() + w * 0.08, body.top() + h * 0.08, w * 0.18, body.height() - h * 0.16));
}

// The colour parameter is unnamed because the key consists of strokes only and takes its colour
// from the painter's pen. The ring spans 0.3 to 0.7 of the width, so in a square r its middle lies
// on the shaft's line.
void DrawKey(QPainter& p, const QRectF& r, const QColor&) {
    const qreal w = r.width();
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left(), r.top() + w * 0.3, w * 0.4, w * 0.4));
    p.drawLine(QPointF(r.left() + w * 0.4, r.center().y()), QPointF(r.right(), r.center().y()));
    p.drawLine(QPointF(r.right() - w * 0.12, r.center().y()),
               QPointF(r.right() - w * 0.12, r.center().y() + w * 0.22));
    p.drawLine(QPointF(r.right() - w * 0.32, r.center().y()),
               QPointF(r.right() - w * 0.32, r.center().y() + w * 0.16));
}

// Draws concentric quarter circles around a point 0.1 w in from the lower left corner. The colour
// comes from the pen. The diameters grow by 0.3 w, so with three arcs the outermost has a radius
// of 0.45 w and reaches 0.55 w from the left edge.
void DrawWaves(QPainter& p, const QRectF& r, int arcs) {
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= arcs; ++i) {
        const qreal d = r.width() * 0.3 * i;
        // QPainter counts angles in sixteenths of a degree, from three o'clock and
        // counter-clockwise, so 0 to 90 * 16 is the upper right quarter.
        p.drawArc(
            QRectF(r.left() - d / 2 + r.width() * 0.1, r.bottom() - d / 2 - r.width() * 0.1, d, d),
            0, 90 * 16);
    }
}

// Places n by n dots at the centres of square cells. The step is taken from the width for both
// directions, so a rectangle that is higher than wide keeps a free strip at the bottom, as for the
// keypad.
void DrawGrid(QPainter& p, const QRectF& r, const QColor& c, int n) {
    p.setBrush(c);
    const qreal step = r.width() / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            p.drawEllipse(QPointF(r.left() + step * (x + 0.5), r.top() + step * (y + 0.5)),
                          step * 0.28, step * 0.28);
}

// The angle is in radians and y grows downwards, so 0 points right and 1.2 mostly down. The barbs
// are size away from the tip, turned by 2.6 radians (about 149 degrees) to either side, which
// makes the head about 62 degrees wide.
void DrawArrowHead(QPainter& p, QPointF tip, qreal angle, qreal size, const QColor& c) {
    // The tip points along angle; the two barbs lie behind it.
    const QPolygonF head({tip, tip + size * QPointF(std::cos(angle + 2.6), std::sin(angle + 2.6)),
                          tip + size * QPointF(std::cos(angle - 2.6), std::sin(angle - 2.6))});
    p.setBrush(c);
    p.drawPolygon(head);
}

// The font size is a share of the rectangle's height, cut to whole pixels and never below 6, so
// 0.7 of a 15-pixel badge gives 10. The painter keeps the new font and pen afterwards; a caller
// that needs the old ones has to save and restore them.
void DrawText(QPainter& p, const QRectF& r, const QColor& c, const QString& text, qreal scale) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(6, int(r.height() * scale)));
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// Draws count triangles side by side, with an optional bar on the side they point to. The bar has
// half a triangle's width reserved and fills 0.4 of it, which leaves a gap of 0.1.
void DrawTriangles(QPainter& p, const QRectF& r, const QColor& c, bool forward, bool bar,
                   int count) {
    p.setBrush(c);
    // With r 14 wide, two triangles and a bar, w is 14 / 2.5 = 5.6. Forward, the triangles cover 0
    // to 11.2 and the bar 11.76 to 14; backward, the bar covers 0 to 2.24 and the triangles 2.8 to
    // 14.
    const qreal w = r.width() / (count + (bar ? 0.5 : 0));
    for (int i = 0; i < count; ++i) {
        const qreal left = r.left() + (bar && !forward ? w * 0.5 : 0) + w * i;
        QPolygonF t;
        if (forward)
            t << QPointF(left, r.top()) << QPointF(left + w, r.center().y())
              << QPointF(left, r.bottom());
        else
            t << QPointF(left + w, r.top()) << QPointF(left, r.center().y())
              << QPointF(left + w, r.bottom());
        p.drawPolygon(t);
    }
    if (bar) {
        const qreal x = forward ? r.right() - w * 0.4 : r.left();
        p.drawRect(QRectF(x, r.top(), w * 0.4, r.height()));
    }
}

// Draws the symbols from Shield to Waves. It relies on DrawSymbol having set a pen in the symbol's
// colour, since cases such as Check and Fuse are strokes without a fill.
void DrawSymbolA(QPainter& p, Sym s, const QRectF& r, const QColor& c) {
    const qreal w = r.width();
    switch (s) {
        case Sym::Shield:
            DrawShield(p, r, c);
            break;
        case Sym::Moon: {
            QPainterPath m;
            m.addEllipse(r);
            QPainterPath bite;
            // The same disc moved right and up is cut out of the first, which leaves a crescent
            // that is thickest at the lower left.
            bite.addEllipse(r.translated(w * 0.35, -w * 0.2));
            p.setBrush(c);
            p.drawPath(m.subtracted(bite));
            break;
        }
        case Sym::Check:
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(r.left() + w * 0.05, r.center().y()),
                                      QPointF(r.left() + w * 0.4, r.bottom() - w * 0.1),
                                      QPointF(r.right(), r.top() + w * 0.1)}));
            break;
        case Sym::Bell:
            DrawBell(p, r, c);
            break;
        case Sym::Flame:
            DrawFlame(p, r, c);
            break;
        case Sym::Cross:
            p.setBrush(c);
            p.drawRect(QRectF(r.left() + w * 0.35, r.top(), w * 0.3, w));
            p.drawRect(QRectF(r.left(), r.top() + w * 0.35, w, w * 0.3));
            break;
        case Sym::Exclaim:
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.center().x() - w * 0.1, r.top(), w * 0.2, w * 0.62), 2, 2);
            p.drawEllipse(QPointF(r.center().x(), r.bottom() - w * 0.1), w * 0.12, w * 0.12);
            break;
        case Sym::Key:
            DrawKey(p, r, c);
            break;
        case Sym::Battery:
            DrawBattery(p, r, c);
            break;
        case Sym::Plug:
            // The body lies in the middle, two pins rise from it to the top edge and the cord runs
            // down to the bottom edge.
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.left() + w * 0.2, r.top() + w * 0.3, w * 0.6, w * 0.4), 3,
                              3);
            p.drawLine(QPointF(r.left() + w * 0.35, r.top()),
                       QPointF(r.left() + w * 0.35, r.top() + w * 0.3));
            p.drawLine(QPointF(r.right() - w * 0.35, r.top()),
                       QPointF(r.right() - w * 0.35, r.top() + w * 0.3));
            p.drawLine(QPointF(r.center().x(), r.top() + w * 0.7),
                       QPointF(r.center().x(), r.bottom()));
            break;
        case Sym::Fuse:
            // No fill, so that the wire drawn through the whole width stays visible inside the
            // case.
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r.left() + w * 0.15, r.top() + w * 0.3, w * 0.7, w * 0.4), 3,
                              3);
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case Sym::Waves:
            DrawWaves(p, r, 3);
            break;
        default:
            break;
    }
}

// Draws the symbols from Phone to Eye, under the same pen as DrawSymbolA.
void DrawSymbolB(QPainter& p, Sym s, const QRectF& r, const QColor& c) {
    const qreal w = r.width();
    switch (s) {
        case Sym::Phone:
            p.setBrush(Qt::NoBrush);
            // The handset is the top of a large ellipse: the rectangle reaches 0.4 w below r, but
            // only the stretch from 20 to 160 degrees is drawn.
            p.drawArc(r.adjusted(0, w * 0.1, 0, w * 0.4), 20 * 16, 140 * 16);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.left(), r.top() + w * 0.3, w * 0.3, w * 0.22), 2, 2);
            p.drawRoundedRect(QRectF(r.right() - w * 0.3, r.top() + w * 0.3, w * 0.3, w * 0.22), 2,
                              2);
            p.drawRect(QRectF(r.left() + w * 0.25, r.top() + w * 0.62, w * 0.5, w * 0.3));
            break;
        case Sym::Network:
            p.setBrush(c);
            p.drawLine(QPointF(r.center().x(), r.top() + w * 0.2),
                       QPointF(r.left() + w * 0.15, r.bottom() - w * 0.15));
            p.drawLine(QPointF(r.center().x(), r.top() + w * 0.2),
                       QPointF(r.right() - w * 0.15, r.bottom() - w * 0.15));
            p.drawLine(QPointF(r.left() + w * 0.15, r.bottom() - w * 0.15),
                       QPointF(r.right() - w * 0.15, r.bottom() - w * 0.15));
            for (QPointF n : {QPointF(r.center().x(), r.top() + w * 0.2),
                              QPointF(r.left() + w * 0.15, r.bottom() - w * 0.15),
                              QPointF(r.right() - w * 0.15, r.bottom() - w * 0.15)})
                p.drawEllipse(n, w * 0.14, w * 0.14);
            break;
        case Sym::Antenna:
            p.setBrush(c);
            for (int i = 0; i < 4; ++i) {
                // The bars are 0.25, 0.5, 0.75 and 1.0 w high and stand on the bottom edge, 0.26 w
                // apart. The last one ends at 0.96 w, so a fifth would not fit.
                const qreal h = w * (0.25 + 0.25 * i);
                p.drawRect(QRectF(r.left() + w * 0.26 * i, r.bottom() - h, w * 0.18, h));
            }
            break;
        case Sym::Keypad:
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(w * 0.1, 0, -w * 0.1, 0), 3, 3);
            // The margin below is larger than above, which sets the buttons in the upper part of
            // the case.
            DrawGrid(p, r.adjusted(w * 0.22, w * 0.15, -w * 0.22, -w * 0.25), c, 3);
            break;
        case Sym::Bulb:
            p.setBrush(c);
            // The glass ends at 0.7 w and the base starts at 0.68 w; the small overlap joins them
            // into one shape.
            p.drawEllipse(QRectF(r.left() + w * 0.15, r.top(), w * 0.7, w * 0.7));
            p.drawRect(QRectF(r.left() + w * 0.34, r.top() + w * 0.68, w * 0.32, w * 0.28));
            break;
        case Sym::Note:
            p.setBrush(c);
            p.drawEllipse(QRectF(r.left() + w * 0.1, r.bottom() - w * 0.32, w * 0.36, w * 0.28));
            p.drawLine(QPointF(r.left() + w * 0.44, r.bottom() - w * 0.2),
                       QPointF(r.left() + w * 0.44, r.top()));
            p.drawLine(QPointF(r.left() + w * 0.44, r.top()),
                       QPointF(r.right() - w * 0.1, r.top() + w * 0.2));
            break;
        case Sym::Box:
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, w * 0.2, 0, -w * 0.1));
            DrawGrid(p, QRectF(r.left() + w * 0.15, r.top() + w * 0.35, w * 0.7, w * 0.35), c, 2);
            break;
        case Sym::Door:
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(w * 0.15, 0, -w * 0.15, 0));
            p.setBrush(c);
            // The leaf hangs on the left post and its free edge is slanted at the top and reaches
            // 0.05 w below the frame, which makes the door look open.
            p.drawPolygon(QPolygonF({QPointF(r.left() + w * 0.15, r.top()),
                                     QPointF(r.left() + w * 0.55, r.top() + w * 0.12),
                                     QPointF(r.left() + w * 0.55, r.bottom() + w * 0.05),
                                     QPointF(r.left() + w * 0.15, r.bottom())}));
            break;
        case Sym::Eye:
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(0, w * 0.22, 0, -w * 0.22));
            p.setBrush(c);
            p.drawEllipse(r.center(), w * 0.16, w * 0.16);
            break;
        default:
            break;
    }
}

// Draws the symbols from Clock24 to Info. Several cases change the pen or the font on the way;
// DrawSymbol's restore undoes that.
void DrawSymbolC(QPainter& p, Sym s, const QRectF& r, const QColor& c) {
    const qreal w = r.width();
    switch (s) {
        case Sym::Clock24:
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
            DrawText(p, r, c, QStringLiteral("24"), 0.45);
            break;
        case Sym::Calendar:
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, w * 0.1, 0, 0));
            p.setBrush(c);
            // The filled band is the calendar's head; the sheet below it stays unfilled so that
            // the question mark can be read.
            p.drawRect(QRectF(r.left(), r.top() + w * 0.1, w, w * 0.22));
            DrawText(p, r.adjusted(0, w * 0.3, 0, 0), c, QStringLiteral("?"), 0.55);
            break;
        case Sym::Fob:
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.left() + w * 0.25, r.top() + w * 0.2, w * 0.5, w * 0.8),
                              w * 0.2, w * 0.2);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(r.left() + w * 0.38, r.top(), w * 0.24, w * 0.24));
            break;
        case Sym::Person:
            p.setBrush(c);
            p.drawEllipse(QRectF(r.left() + w * 0.32, r.top(), w * 0.36, w * 0.36));
            // The pie's rectangle reaches down to 1.42 w, but only its upper half is drawn, so the
            // shoulders end at 0.92 w and remain inside r.
            p.drawPie(QRectF(r.left() + w * 0.1, r.top() + w * 0.42, w * 0.8, w * 1.0), 0,
                      180 * 16);
            break;
        case Sym::Chip:
            p.setBrush(c);
            p.drawRect(r.adjusted(w * 0.22, w * 0.22, -w * 0.22, -w * 0.22));
            for (int i = 0; i < 3; ++i) {
                // The pins sit at 0.3, 0.5 and 0.7 w. The lines cross the whole square; inside the
                // body they vanish in its colour, so that just their ends show on the four sides.
                const qreal o = w * (0.3 + 0.2 * i);
                p.drawLine(QPointF(r.left() + o, r.top()), QPointF(r.left() + o, r.bottom()));
                p.drawLine(QPointF(r.left(), r.top() + o), QPointF(r.right(), r.top() + o));
            }
            break;
        case Sym::Lock:
            p.setBrush(Qt::NoBrush);
            // The shackle is the upper half of its ellipse and ends at 0.3 w, while the body
            // starts at 0.4 w. The pen closes the gap: at w / 9 or more, half its width from
            // either side adds up to over 0.1 w. A thinner pen would leave the shackle floating.
            p.drawArc(QRectF(r.left() + w * 0.25, r.top(), w * 0.5, w * 0.6), 0, 180 * 16);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(r.left() + w * 0.15, r.top() + w * 0.4, w * 0.7, w * 0.55), 2,
                              2);
            break;
        case Sym::Skip:
            p.setBrush(Qt::NoBrush);
            // The arc runs from 10 to 170 degrees. Its right end lies at about 0.99 w across and
            // 0.65 w down, which is where the arrow head's tip is placed; if one is changed, the
            // other has to follow.
            p.drawArc(r.adjusted(0, w * 0.2, 0, w * 0.3), 10 * 16, 160 * 16);
            DrawArrowHead(p, QPointF(r.right() - w * 0.02, r.center().y() + w * 0.15), 1.2, w * 0.3,
                          c);
            break;
        case Sym::Flask:
            p.setBrush(c);
            p.drawPolygon(QPolygonF(
                {QPointF(r.left() + w * 0.38, r.top()), QPointF(r.right() - w * 0.38, r.top()),
                 QPointF(r.right() - w * 0.38, r.top() + w * 0.4), QPointF(r.right(), r.bottom()),
                 QPointF(r.left(), r.bottom()), QPointF(r.left() + w * 0.38, r.top() + w * 0.4)}));
            break;
        case Sym::Restart:
            p.setBrush(Qt::NoBrush);
            // The arc starts at 60 degrees and turns 300 counter-clockwise, which leaves the gap
            // at the upper right. The arrow head sits at the 60-degree end and points right, into
            // the gap, so the symbol turns clockwise.
            p.drawArc(r, 60 * 16, 300 * 16);
            DrawArrowHead(p, QPointF(r.center().x() + w * 0.3, r.top() + w * 0.02), 0.0, w * 0.3,
                          c);
            break;
        case Sym::Camera:
            p.setBrush(c);
            p.drawRoundedRect(r.adjusted(0, w * 0.25, 0, -w * 0.1), 3, 3);
            p.drawRect(QRectF(r.left() + w * 0.3, r.top() + w * 0.12, w * 0.3, w * 0.15));
            p.setBrush(Qt::NoBrush);
            // The lens gets a fixed dark pen, because a ring in the symbol's own colour could not
            // be seen on the filled body.
            p.setPen(Line(QColor(30, 30, 30), w * 0.08));
            p.drawEllipse(QPointF(r.center().x(), r.center().y() + w * 0.08), w * 0.2, w * 0.2);
            break;
        case Sym::Info:
            DrawText(p, r, c, QStringLiteral("i"), 0.9);
            break;
        default:
            break;
    }
}

// Draws the symbols from Play to Dot. The pen is switched off because these are filled shapes, and
// an outline would widen them by half its width and close the narrow gap between triangle and bar.
void DrawSymbolD(QPainter& p, Sym s, const QRectF& r, const QColor& c) {
    const qreal w = r.width();
    p.setPen(Qt::NoPen);
    switch (s) {
        case Sym::Play:
            DrawTriangles(p, r, c, true, false, 1);
            break;
        case Sym::Pause:
            p.setBrush(c);
            p.drawRect(QRectF(r.left() + w * 0.1, r.top(), w * 0.3, w));
            p.drawRect(QRectF(r.right() - w * 0.4, r.top(), w * 0.3, w));
            break;
        case Sym::Next:
            DrawTriangles(p, r, c, true, false, 2);
            break;
        case Sym::Prev:
            DrawTriangles(p, r, c, false, false, 2);
            break;
        case Sym::Last:
            DrawTriangles(p, r, c, true, true, 2);
            break;
        case Sym::First:
            DrawTriangles(p, r, c, false, true, 2);
            break;
        case Sym::Disk:
            // The frame needs a stroke after all, so this sets the pen of DrawSymbol again with
            // the same width rule; the two should be changed together.
            p.setPen(Line(c, std::max(1.2, w / 9)));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 2, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(QRectF(r.left() + w * 0.25, r.top(), w * 0.5, w * 0.3));
            p.drawRect(QRectF(r.left() + w * 0.2, r.top() + w * 0.6, w * 0.6, w * 0.4));
            break;
        case Sym::NoEntry:
            // The ring needs the pen back for the same reason as the disk's frame.
            p.setPen(Line(c, std::max(1.2, w / 9)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(QRectF(r.left() + w * 0.18, r.center().y() - w * 0.1, w * 0.64, w * 0.2));
            break;
        case Sym::Dot:
            p.setBrush(c);
            p.drawEllipse(r.adjusted(w * 0.15, w * 0.15, -w * 0.15, -w * 0.15));
            break;
        default:
            break;
    }
}

// The entry point for drawing a symbol. It gives the pen a width of a ninth of the symbol but at
// least 1.2, so 22 pixels get about 2.4, and 10 pixels get 1.2 instead of 1.1. The painter's pen,
// brush and font are as before when it returns.
void DrawSymbol(QPainter& p, Sym s, const QRectF& r, const QColor& c) {
    p.save();
    p.setPen(Line(c, std::max(1.2, r.width() / 9)));
    // These tests rest on the order in Sym; each bound is the last symbol of its function.
    if (s <= Sym::Waves)
        DrawSymbolA(p, s, r, c);
    else if (s <= Sym::Eye)
        DrawSymbolB(p, s, r, c);
    else if (s <= Sym::Info)
        DrawSymbolC(p, s, r, c);
    else
        DrawSymbolD(p, s, r, c);
    p.restore();
}

// Colours of the states.
const QColor kAlarm(196, 40, 40);
// The state colours are shared by the state strip, the log icons and the tips, so a change here
// shows in all three.
const QColor kTrouble(226, 132, 24);
const QColor kArmed(36, 84, 170);
const QColor kReady(40, 150, 70);
const QColor kNotice(120, 60, 170);
// Symbols and letters on the coloured state tiles.
const QColor kInk(255, 255, 255);

// A badge in the lower right corner of a 40 x 40 icon: a small mark on a disc.
void DrawBadge(QPainter& p, const QRectF& cell, const QString& mark, const QColor& disc) {
    // The disc keeps 2 pixels from the cell's right and lower edges. It covers 23 to 38 of the
    // cell and so overlaps the symbol, which ends at 31 across and 30 down.
    const QRectF b(cell.right() - 17, cell.bottom() - 17, 15, 15);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(disc);
    p.drawEllipse(b);
    DrawText(p, b, Qt::white, mark, 0.7);
}

// One icon of the state strip that has no area number.
struct StateArt {
    // The icon's index, not its cell in the strip; CellOfIcon translates it.
    int index;
    Sym sym;
    QColor colour;
    const char* badge;  // mark in the corner, "" none
};

// Icons 32 to 61 of the grid, and 20 to 31 (areas are drawn in a loop of their own).
const StateArt kStateArt[] = {
    {20, Sym::Cross, kAlarm, ""},      {21, Sym::Exclaim, kAlarm, ""},
    {22, Sym::Flame, kAlarm, ""},      {23, Sym::Key, kTrouble, "!"},
    {24, Sym::Battery, kTrouble, ""},  {25, Sym::Plug, kTrouble, "!"},
    {26, Sym::Fuse, kTrouble, "!"},    {27, Sym::Waves, kTrouble, "!"},
    {28, Sym::Phone, kTrouble, "!"},   {29, Sym::Network, kTrouble, "!"},
    {30, Sym::Antenna, kTrouble, "!"}, {31, Sym::Letters, kTrouble, "!"},
    {33, Sym::Letters, kTrouble, "!"}, {34, Sym::Keypad, kTrouble, "T"},
    {35, Sym::Keypad, kTrouble, "?"},  {36, Sym::Keypad, kTrouble, "B"},
    {37, Sym::Bulb, kTrouble, "T"},    {38, Sym::Bulb, kTrouble, "!"},
    {39, Sym::Bulb, kTrouble, "B"},    {40, Sym::Bulb, kReady, ""},
    {41, Sym::Note, kNotice, "x"},     {42, Sym::Box, kTrouble, "T"},
    {43, Sym::Box, kTrouble, "?"},     {44, Sym::Skip, kNotice, ""},
    {45, Sym::Bell, kAlarm, "V"},      {46, Sym::Door, kNotice, ""},
    {47, Sym::Door, kAlarm, "!"},      {48, Sym::Exclaim, kAlarm, "T"},
    {49, Sym::Eye, kAlarm, ""},        {50, Sym::Antenna, kAlarm, "?"},
    {51, Sym::Battery, kAlarm, ""},    {52, Sym::Clock24, kAlarm, ""},
    {57, Sym::Chip, kTrouble, "T"},    {58, Sym::Calendar, kNotice, ""},
    {59, Sym::Fob, kTrouble, "B"},     {60, Sym::Person, kAlarm, "!"},
    {61, Sym::Chip, kTrouble, "!"},
};

// Fills the cell with a rounded tile that fades from a lighter to a darker shade of the colour.
// The inset of 1.5 keeps the 1-pixel border inside the cell, so it cannot run into the neighbour.
void DrawTile(QPainter& p, const QRectF& cell, const QColor& colour) {
    QLinearGradient g(cell.topLeft(), cell.bottomLeft());
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(cell.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
}

// Paints from back to front: tile, then symbol or letters, then badge, because the badge has to
// lie over the symbol's corner. When sym is Letters, letters must not be empty, as its length is a
// divisor.
void DrawStateTile(QPainter& p, const QRectF& cell, Sym sym, const QColor& colour,
                   const QString& badge, const QString& letters = QString()) {
    DrawTile(p, cell, colour);
    // 22 x 22 pixels; the symbols need a square because many take their heights from the width.
    const QRectF inner = cell.adjusted(9, 8, -9, -10);
    // The scale shrinks with the number of letters: in the 22-pixel height, "CAN" gets 9 pixels
    // and "GPRS" 7. The rectangle is widened to 34 pixels to give them room.
    if (sym == Sym::Letters)
        DrawText(p, inner.adjusted(-6, 0, 6, 0), kInk, letters, 1.3 / letters.size());
    else
        DrawSymbol(p, sym, inner, kInk);
    if (!badge.isEmpty())
        DrawBadge(p, cell, badge, colour.darker(160));
}

// Cells are counted row by row, four in a row: cell 61 is column 1 of row 15, at (40, 600).
QRectF StripCell(int cell) {
    return QRectF(40 * (cell % 4), 40 * (cell / 4), 40, 40);
}

// Icon index to strip cell: 0-30 as they are, 31 in cell 61, 32-61 one cell lower.
int CellOfIcon(int index) {
    // Icon 32 thus goes to cell 31 and icon 61 to cell 60, which leaves cell 61 free for icon 31.
    // No two icons from 0 to 61 share a cell.
    return index < 31 ? index : index == 31 ? 61 : index - 1;
}

// Paints the strip in two passes, first the icons that exist once per area, then those of
// kStateArt. Both go through CellOfIcon, so the tables hold icon indices throughout.
QImage StateIconStrip(double ratio) {
    // 4 columns by 16 rows of 40 pixels, 64 cells; the highest one CellOfIcon gives for these
    // icons is 61.
    QImage image = ArtCanvas(160, 640, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Areas: armed (0-3), stay (4-7), ready to arm (8-11), ready to stay (12-15), alarm
    // (16-19), not ready (53-56), each with the area's number.
    const struct {
        // Icon index for area 1; areas 2 to 4 take the next three, so 53 stands for 53 to 56.
        int first;
        Sym sym;
        QColor colour;
    } areas[] = {{0, Sym::Shield, kArmed}, {4, Sym::Moon, kArmed},  {8, Sym::Check, kReady},
                 {12, Sym::Moon, kReady},  {16, Sym::Bell, kAlarm}, {53, Sym::NoEntry, kTrouble}};
    // The area's number is the badge, so n 0 to 3 shows as 1 to 4.
    for (const auto& a : areas)
        for (int n = 0; n < 4; ++n)
            DrawStateTile(p, StripCell(CellOfIcon(a.first + n)), a.sym, a.colour,
                          QString::number(n + 1));
    for (const StateArt& s : kStateArt) {
        // Set for every entry, but DrawStateTile reads it only for Letters, which are icons 31 and
        // 33.
        const QString letters = s.index == 31 ? QStringLiteral("GPRS") : QStringLiteral("CAN");
        DrawStateTile(p, StripCell(CellOfIcon(s.index)), s.sym, s.colour,
                      QString::fromLatin1(s.badge), letters);
    }
    return image;
}

// The seven buttons: restart, reset alarms, outputs, chime, bypass, camera, information; the
// normal look in the top row, the hot look below it.
QImage ButtonStrip(double ratio) {
    QImage image = ArtCanvas(280, 80, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The position in this list is the button's column in both rows.
    const Sym glyphs[7] = {Sym::Restart, Sym::Bell,   Sym::Bulb, Sym::Note,
                           Sym::Skip,    Sym::Camera, Sym::Info};
    // Row 0 is the normal look in blue, row 1 the hot look in orange; the symbols are the same in
    // both.
    for (int look = 0; look < 2; ++look) {
        for (int i = 0; i < 7; ++i) {
            const QRectF cell(40 * i, 40 * look, 40, 40);
            const QColor top = look ? QColor(255, 200, 100) : QColor(96, 136, 196);
            const QColor bottom = look ? QColor(200, 104, 24) : QColor(26, 52, 96);
            QLinearGradient g(cell.topLeft(), cell.bottomLeft());
            g.setColorAt(0, top);
            g.setColorAt(1, bottom);
            p.setPen(QPen(look ? QColor(255, 236, 190) : QColor(190, 210, 240), 1.5));
            p.setBrush(g);
            p.drawEllipse(cell.adjusted(2, 2, -2, -2));
            DrawSymbol(p, glyphs[i], cell.adjusted(11, 11, -11, -11), Qt::white);
            if (i == 1) {  // reset: a stroke through the bell
                // The points are the corners of the 18 x 18 square the bell was drawn in, so they
                // have to follow if its margin of 11 changes.
                p.setPen(Line(Qt::white, 2.5));
                p.drawLine(cell.topLeft() + QPointF(11, 29), cell.topLeft() + QPointF(29, 11));
            }
        }
    }
    return image;
}

// Log categories: alarm, trouble, open/close, bypass, test, panel; icons 0-5 filled (events
// the panel marks), 6-11 outlined.
const Sym kCategorySyms[6] = {Sym::Bell, Sym::Exclaim, Sym::Lock, Sym::Skip, Sym::Flask, Sym::Chip};
// Runs in parallel with kCategorySyms: the same index gives a category's symbol and its colour.
const QColor kCategoryColours[6] = {kAlarm, kTrouble, kArmed, kNotice, kReady, QColor(90, 90, 90)};

QImage LogIcons(double ratio) {
    QImage image = ArtCanvas(240, 20, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 12; ++k) {
        // Icons six apart show the same category: 2 and 8 are both the lock, filled and outlined.
        const int c = k % 6;
        const QRectF cell(20 * k, 0, 20, 20);
        if (k < 6) {
            p.setPen(Qt::NoPen);
            p.setBrush(kCategoryColours[c]);
            p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 4, 4);
            DrawSymbol(p, kCategorySyms[c], cell.adjusted(5, 5, -5, -5), Qt::white);
        } else {
            // The outlined look swaps the colours, with the symbol in the category's colour on
            // white. The inset is 1.5 here instead of 1, because the 1.5-pixel border needs room
            // inside the cell.
            p.setPen(QPen(kCategoryColours[c], 1.5));
            p.setBrush(Qt::white);
            p.drawRoundedRect(cell.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
            DrawSymbol(p, kCategorySyms[c], cell.adjusted(5, 5, -5, -5), kCategoryColours[c]);
        }
    }
    return image;
}

// The 32 images of the tips on white, which the tooltip takes as transparent.
struct TipArt {
    Sym sym;
    QColor colour;
    // Only tested for being empty: at 20 pixels a non-empty mark becomes a plain dot and its
    // letter is not drawn.
    const char* badge;
};
// The position is the image's number in the strip, so moving an entry changes which picture a
// number shows. Images 24 to 29 repeat the symbols and colours of the six log categories in the
// same order.
const TipArt kTipArt[32] = {
    {Sym::Dot, kReady, ""},
    {Sym::Skip, kNotice, ""},
    {Sym::Bell, kAlarm, "V"},
    {Sym::Door, kNotice, ""},
    {Sym::Door, kAlarm, "!"},
    {Sym::Exclaim, kAlarm, ""},
    {Sym::Eye, kAlarm, ""},
    {Sym::Antenna, kAlarm, "?"},
    {Sym::Battery, kAlarm, ""},
    {Sym::Clock24, kAlarm, ""},
    {Sym::Keypad, kTrouble, "T"},
    {Sym::Keypad, kTrouble, "?"},
    {Sym::Keypad, kTrouble, "B"},
    {Sym::Bulb, kTrouble, "T"},
    {Sym::Bulb, kAlarm, "!"},
    {Sym::Bulb, kTrouble, "B"},
    {Sym::Bulb, kReady, ""},
    {Sym::Box, kTrouble, "T"},
    {Sym::Box, kTrouble, "?"},
    {Sym::Fob, kTrouble, "B"},
    {Sym::Bulb, QColor(110, 110, 110), ""},
    {Sym::Dot, QColor(150, 150, 150), ""},
    {Sym::Dot, QColor(150, 150, 150), ""},
    {Sym::Dot, QColor(150, 150, 150), ""},
    {Sym::Bell, kAlarm, ""},
    {Sym::Exclaim, kTrouble, ""},
    {Sym::Lock, kArmed, ""},
    {Sym::Skip, kNotice, ""},
    {Sym::Flask, kReady, ""},
    {Sym::Chip, QColor(90, 90, 90), ""},
    {Sym::Check, kArmed, ""},
    {Sym::Chip, kTrouble, "!"},
};

// Draws on an opaque white canvas, so smoothed edges blend into white.
QImage TipImages(double ratio) {
    QImage image = ArtCanvas(640, 20, ratio, QImage::Format_ARGB32_Premultiplied, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 32; ++i) {
        const QRectF cell(20 * i, 0, 20, 20);
        DrawSymbol(p, kTipArt[i].sym, cell.adjusted(3, 3, -3, -3), kTipArt[i].colour);
        if (*kTipArt[i].badge) {
            // The dot is 8 x 8 with a margin of 1 pixel at the right and bottom, drawn over the
            // symbol in a darker shade so that it stands out.
            const QRectF b(cell.right() - 9, cell.bottom() - 9, 8, 8);
            p.setPen(Qt::NoPen);
            p.setBrush(kTipArt[i].colour.darker(150));
            p.drawEllipse(b);
        }
    }
    // Painting is ended first so that the conversion reads a finished picture. RGB32 carries no
    // transparency, which is why white has to stand for it.
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// The viewer's buttons: play, pause, next, previous, last, first, save.
QImage ViewerButtons(double ratio) {
    QImage image = ArtCanvas(224, 32, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The order here is the order of the cells in the strip.
    const Sym glyphs[7] = {Sym::Play, Sym::Pause, Sym::Next, Sym::Prev,
                           Sym::Last, Sym::First, Sym::Disk};
    for (int i = 0; i < 7; ++i) {
        const QRectF cell(32 * i, 0, 32, 32);
        QLinearGradient g(cell.topLeft(), cell.bottomLeft());
        g.setColorAt(0, QColor(96, 136, 196));
        g.setColorAt(1, QColor(26, 52, 96));
        p.setPen(QPen(QColor(190, 210, 240), 1.2));
        p.setBrush(g);
        p.drawRoundedRect(cell.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        // Leaves the symbols 14 x 14 pixels in the 32-pixel buttons.
        DrawSymbol(p, glyphs[i], cell.adjusted(9, 9, -9, -9), Qt::white);
    }
    return image;
}

}  // namespace

// Pairs each resource number with the function that draws it. Nothing is painted until a caller
// invokes the function with a pixel ratio, and each call draws a new image. The entries are plain
// function pointers, so a lambda that captures something would not fit.
std::vector<std::pair<int, QImage (*)(double ratio)>> MonitorArtwork() {
    return {{127, StateIconStrip},
            {135, ButtonStrip},
            {136, LogIcons},
            {138, TipImages},
            {139, ViewerButtons}};
}
