/*
 * Renders a widget onto a paint device whose engine discards shapes and pictures and turns each
 * text item into a DrawnText, then selects, orders and joins those records. RecordDrawnTexts owns
 * the vector; the engine appends to it through a pointer while render runs. ReadLeftToRight and
 * ShownText both build their strings on the filtered, sorted result of TextsIn.
 */
#include "orvanta/tests/drawntexts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

namespace {

// A paint engine that draws nothing and keeps the texts.
class TextRecordingEngine : public QPaintEngine {
public:
    // AllFeatures makes the painter leave transforms to the engine rather than emulate them, so
    // drawTextItem gets untransformed positions and has to map them itself.
    explicit TextRecordingEngine(std::vector<DrawnText>* texts)
        : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QTransform& to = state->transform();
        DrawnText t;
        t.text = item.text();
        t.font = item.font();
        // The position lies on the baseline, so the top is one ascent above it: at (10, 30) with
        // ascent 12, descent 3 and width 40 the box runs from (10, 18) to (50, 33) before the
        // transform.
        t.box = to.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(),
                                  item.ascent() + item.descent()));
        t.ink = to.mapRect(QFontMetricsF(item.font()).boundingRect(t.text).translated(p));
        // The clip's bounds are in logical coordinates like the position, so they take the same
        // transform; without clipping the field stays null, which ShownText tests.
        if (painter() && painter()->hasClipping())
            t.clip = to.mapRect(painter()->clipBoundingRect());
        t.pen = state->pen().color();
        m_texts->push_back(t);
    }
    Type type() const override { return QPaintEngine::User; }

private:
    std::vector<DrawnText>* m_texts;
};

class TextRecordingDevice : public QPaintDevice {
public:
    TextRecordingDevice(QSize size, std::vector<DrawnText>* texts) : m_size(size), m_engine(texts) {}
    ~TextRecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // The fixed-point form of the ratio 1 above; the two must agree.
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine is const yet returns a pointer to a changeable engine.
    mutable TextRecordingEngine m_engine;
};

}  // namespace

std::vector<DrawnText> RecordDrawnTexts(QWidget* window) {
    std::vector<DrawnText> texts;
    TextRecordingDevice device(window->size(), &texts);
    window->render(&device);
    return texts;
}

std::vector<DrawnText> TextsIn(const std::vector<DrawnText>& texts, const QRect& area) {
    std::vector<DrawnText> in;
    for (const DrawnText& t : texts)
        if (QRectF(area).contains(t.box.center()))
            in.push_back(t);
    // Only left edges are compared, so an area over two lines mixes them; equal edges keep their
    // drawing order.
    std::stable_sort(in.begin(), in.end(),
                     [](const DrawnText& a, const DrawnText& b) { return a.box.left() < b.box.left(); });
    return in;
}

QString ReadLeftToRight(const std::vector<DrawnText>& texts, const QRect& area) {
    QString line;
    for (const DrawnText& t : TextsIn(texts, area)) line += t.text;
    return line;
}

QString ShownText(QWidget* control) {
    QString shown;
    for (const DrawnText& t : TextsIn(RecordDrawnTexts(control), control->rect())) {
        QRectF room = QRectF(control->rect());
        if (!t.clip.isNull())
            room = room.intersected(t.clip);
        // In a control 100 wide, a text starting at 70 has 30 left; with a clip ending at 90 it
        // has 20.
        shown +=
            QFontMetricsF(t.font).elidedText(t.text, Qt::ElideRight, room.right() - t.box.left());
    }
    return shown;
}
