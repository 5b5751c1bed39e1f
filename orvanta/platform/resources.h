#pragma once
// The program's images by resource number, from the Qt resource system (:/res/<number>.png,
// or .jpg).

#include <QIcon>
#include <QImage>

// The image of a number; a null image when the program has none of that number.
QImage LoadResourceImage(int number);
// The image as a window icon.
QIcon LoadResourceIcon(int number);
