#include "orvanta/platform/resources.h"

#include <QFile>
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

QImage LoadResourceImage(int number) {
    RegisterArtwork();
    for (const char* ext : {"png", "jpg"}) {
        const QString path = QStringLiteral(":/res/%1.%2").arg(number).arg(QLatin1String(ext));
        if (QFile::exists(path))
            return QImage(path);
    }
    return {};
}

QIcon LoadResourceIcon(int number) {
    const QImage image = LoadResourceImage(number);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
