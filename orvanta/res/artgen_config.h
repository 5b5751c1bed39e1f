#pragma once
// The configuration editor's artwork, by resource number, for the artwork generator.

#include <QImage>
#include <utility>
#include <vector>

std::vector<std::pair<int, QImage (*)(double ratio)>> ConfigArtwork();
