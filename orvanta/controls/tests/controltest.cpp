#include "orvanta/controls/tests/controltest.h"

#include <QDir>

void SavePictureImage(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
