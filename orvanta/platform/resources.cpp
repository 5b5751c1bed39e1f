/*
 * Finds a drawing by number and ratio among the compiled-in images and marks it with its pixel
 * ratio, so that callers can reckon in places whatever the screen. Each lookup goes through
 * LoadDrawn, which registers the artwork first. CArtwork keeps what it loaded, one slot for each
 * ratio.
 */
#include "orvanta/platform/resources.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

// The artwork is compiled into a static library, whose resources must be registered once
// (outside any namespace, as the registration function lives in the global one).
static void RegisterArtwork() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(orvanta_art);
        return true;
    }();
    (void)registered;
}

namespace {

QImage LoadDrawn(int number, size_t ratioIndex) {
    RegisterArtwork();
    // Where a drawing exists in both formats, the png is taken.
    for (const char* ext : {"png", "jpg"}) {
        const QString path = QStringLiteral(":/res/") + ArtFileName(number, ratioIndex, ext);
        if (QFile::exists(path)) {
            QImage image(path);
            image.setDevicePixelRatio(kArtRatios[ratioIndex]);
            return image;
        }
    }
    return {};
}

}  // namespace

QImage LoadResourceImage(int number, qreal ratio) {
    return LoadDrawn(number, ArtRatioIndex(ratio));
}

QIcon LoadResourceIcon(int number) {
    QIcon icon;
    for (size_t k = 0; k < kArtRatios.size(); ++k) {
        const QImage image = LoadDrawn(number, k);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void DrawArtPart(QPainter& painter, const QRectF& target, const QImage& art, const QRectF& source) {
    const qreal r = art.devicePixelRatio();
    // drawImage wants the source in the image's own pixels: at ratio 2, a part at 10, 5 of 20 by 8
    // is read from 20, 10 of 40 by 16.
    painter.drawImage(
        target, art,
        QRectF(source.x() * r, source.y() * r, source.width() * r, source.height() * r));
}

const QImage& CArtwork::At(qreal ratio) const {
    const size_t k = ArtRatioIndex(ratio);
    // Filled at first use; number 0 stays a null image without a lookup.
    if (m_images[k].isNull() && m_number != 0)
        m_images[k] = LoadDrawn(m_number, k);
    return m_images[k];
}

const QImage& CArtwork::For(const QPainter& painter) const {
    return At(painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
}
