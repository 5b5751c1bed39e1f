#pragma once
// Artwork of the device dialogs, by resource number, for the artwork generator.

#include <QImage>
#include <utility>
#include <vector>

// 162-166: the pendant with button 1, 2, 3, 4 or both lower buttons marked; 167-170: the
// function keys A to D. Each 32 x 32.
std::vector<std::pair<int, QImage (*)(double ratio)>> DeviceArtwork();
