// The simulator's camera pictures as the program reads them (Qt's JPEG reader): pictures of
// sizes that fill no whole block or unit decode to what was drawn, in each colour channel and
// up to the last row and column.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <functional>
#include <string>

#include "testing/panelsim/jpegwriter.h"

namespace {

using panelsim::Rgb;
using panelsim::RgbImage;

// A small deterministic hash of a position, for noise that every run draws the same.
uint32_t Noise(int x, int y) {
    return (uint32_t(x) * 7919u + uint32_t(y) * 104729u) * 2654435761u;
}

struct Drawing {
    const char* name;
    std::function<Rgb(int x, int y, int width, int height)> colour;
    // The largest mean difference per channel that passes, with room for the readers' rounding;
    // with its blocks in a wrong order a picture is off by about 40.
    double meanError;
};

// A colour gradient: smooth, so nearly what was drawn; grey noise: every luma code; colour
// noise in squares of 4 x 4 pixels (their colour kept by the halved colour sampling): the
// colour codes.
const Drawing kDrawings[] = {
    {"gradient",
     [](int x, int y, int w, int h) {
         return Rgb{uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t(255 - x * 128 / w)};
     },
     12},
    {"grey noise",
     [](int x, int y, int, int) {
         const uint8_t v = uint8_t(Noise(x, y) >> 24);
         return Rgb{v, v, v};
     },
     15},
    {"colour noise",
     [](int x, int y, int, int) {
         const uint32_t n = Noise(x / 4, y / 4);
         return Rgb{uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
     },
     25},
};

TEST(CameraPictureEncoder, OddSizesDecodeToWhatWasDrawn) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {7, 5}, {17, 9}, {33, 31}, {250, 130}, {641, 479}};
    for (const auto& s : sizes) {
        for (const Drawing& d : kDrawings) {
            SCOPED_TRACE(std::string(d.name) + ", " + std::to_string(s.width) + " x " +
                         std::to_string(s.height));
            RgbImage drawn(s.width, s.height);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    drawn.Set(x, y, d.colour(x, y, s.width, s.height));
            const std::vector<uint8_t> jpeg = panelsim::EncodeJpeg(drawn);
            const QImage read = QImage::fromData(jpeg.data(), int(jpeg.size()), "JPEG");
            ASSERT_EQ(read.size(), QSize(s.width, s.height));
            double total = 0, edge = 0;
            int edgePixels = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    const QRgb p = read.pixel(x, y);
                    const Rgb c = drawn.Get(x, y);
                    const double error = (std::abs(qRed(p) - c.r) + std::abs(qGreen(p) - c.g) +
                                          std::abs(qBlue(p) - c.b)) /
                                         3.0;
                    total += error;
                    if (x == s.width - 1 || y == s.height - 1) {
                        edge += error;
                        ++edgePixels;
                    }
                }
            EXPECT_LT(total / (s.width * s.height), d.meanError);
            EXPECT_LT(edge / edgePixels, d.meanError);
        }
    }
}

}  // namespace
