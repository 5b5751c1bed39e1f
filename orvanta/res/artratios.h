#pragma once
// The device pixel ratios the artwork is drawn at, and the names of their files among the
// resources: <number>.<ext> at ratio 1, <number>@<ratio>x.<ext> at the others. The artwork
// generator writes them, the program reads them.

#include <QString>
#include <array>
#include <cmath>
#include <cstddef>

constexpr std::array<double, 4> kArtRatios = {1.0, 1.25, 1.5, 2.0};

// The drawn ratio for a device of another: the smallest at or above it, so that a picture is
// only ever drawn smaller; the largest for a device denser than them all.
inline size_t ArtRatioIndex(double deviceRatio) {
    for (size_t i = 0; i < kArtRatios.size(); ++i)
        if (kArtRatios[i] >= deviceRatio - 0.01)
            return i;
    return kArtRatios.size() - 1;
}

// The pixels that `places` take in a picture drawn for a ratio: rounded up, so that nothing
// drawn in its places is cut.
inline int PixelsAtRatio(double places, double ratio) {
    return int(std::ceil(places * ratio - 1e-9));
}

// The places that the pixels of a picture drawn for a ratio cover: those rounded down.
inline int PlacesAtRatio(int pixels, double ratio) {
    return ratio == 1 ? pixels : int(std::floor(pixels / ratio + 1e-6));
}

inline QString ArtFileName(int number, size_t ratioIndex, const char* ext) {
    const QString ratio =
        ratioIndex == 0 ? QString() : QStringLiteral("@%1x").arg(kArtRatios[ratioIndex]);
    return QStringLiteral("%1%2.%3").arg(number).arg(ratio, QLatin1String(ext));
}
