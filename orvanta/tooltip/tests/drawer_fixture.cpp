/*
 * Measures and draws markup into in-memory images, so that tests can compare sizes, probe pixels
 * and work out expected font metrics. Render goes through Measure first, because the image size
 * comes from the measured text and DrawMeasuredMarkup draws what was measured last. The pixel
 * tests are handed as predicates to CountPixels and BoundingBox. FactsOf stands apart from the
 * drawer and computes reference metrics with Qt alone.
 */
#include "drawer_fixture.h"

#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>

namespace drawertest {

QImage MakeImage(int width, int height, QRgb fill) {
    // An image with a zero side would be null in Qt, so markup that measures 0 x 0 still gets a 1
    // x 1 image.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(fill);
    return image;
}

QSize Measure(CRichHtmlDrawer& drawer, const QByteArray& markup) {
    QImage device = MakeImage(1, 1);
    QSize size;
    drawer.MeasureMarkup(&device, markup, &size);
    return size;
}

QImage Render(CRichHtmlDrawer& drawer, const QByteArray& markup, int margin, QSize* measured) {
    const QSize size = Measure(drawer, markup);
    if (measured) *measured = size;
    QImage image = MakeImage(size.width() + 2 * margin, size.height() + 2 * margin);
    drawer.DrawMeasuredMarkup(image, CRect(margin, margin, margin + size.width(), margin + size.height()));
    return image;
}

void SavePicture(const QImage& image, const QString& name) {
    const QByteArray folder = qgetenv("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    image.save(QString::fromLocal8Bit(folder) + "/drawer_" + name + ".png");
}

int CountPixels(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test) {
    int n = 0;
    // Clipping keeps pixel() inside the image. QRect's right and bottom are inclusive, hence the
    // <= in both loops.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

bool IsDark(QRgb p) { return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128; }
bool IsWhite(QRgb p) { return qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250; }
bool Near(QRgb p, QRgb q, int t) {
    return std::abs(qRed(p) - qRed(q)) <= t && std::abs(qGreen(p) - qGreen(q)) <= t &&
           std::abs(qBlue(p) - qBlue(q)) <= t;
}

QRect BoundingBox(const QImage& image, const std::function<bool(QRgb)>& test) {
    // Starts null; uniting a null rectangle with a pixel gives that pixel.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

int FontFacts::widthOf(const QByteArray& text) const { return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text)); }

FontFacts FactsOf(const char* face, int cellHeight, int weight) {
    QFont probe(QString::fromLatin1(face));
    probe.setPixelSize(1000);
    // Font size per unit of cell height, taken at 1000 pixels to keep rounding small. If the probe
    // were 1250 high, the ratio would be 0.8 and a cell of 13 would give int(10.4 + 0.5) = 10
    // pixels.
    const double ratio = 1000.0 / QFontMetricsF(probe).height();
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(std::max(1, int(cellHeight * ratio + 0.5)));
    font.setWeight(QFont::Weight(weight));
    const QFontMetrics m(font);
    return {m.height(), m.ascent(), font};
}

}  // namespace drawertest
