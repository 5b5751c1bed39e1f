#pragma once
// Helpers of the controls' tests: pictures of images, and waiting for posted work.

#include <QImage>
#include <QString>

// Saves the image as <name>.png into $ORVANTA_TEST_PICTURES.
void SavePictureImage(const QImage& image, const QString& name);
