#pragma once
// A baseline JPEG encoder of the simulator's own, for the camera pictures it sends: YCbCr with
// the colour halved both ways (4:2:0), the example quantisation tables of the JPEG standard
// halved (a picture near the drawn one) and its typical Huffman tables, in JFIF. Any size from
// 1 x 1 to 65535 x 65535; the edge blocks repeat the last row and column.
//
//   panelsim::RgbImage image(320, 240);
//   image.Set(10, 20, {255, 0, 0});
//   const std::vector<uint8_t> jpeg = panelsim::EncodeJpeg(image);

#include <cstddef>
#include <cstdint>
#include <vector>

namespace panelsim {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A picture in memory, rows top first, black at first.
class RgbImage {
public:
    RgbImage(int width, int height)
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          pixels_(size_t(width_) * size_t(height_)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // Outside the picture: Get reads the nearest pixel, Set does nothing.
    Rgb Get(int x, int y) const;
    void Set(int x, int y, Rgb colour);

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// The picture as a JPEG file; empty for an empty picture or one larger than 65535 either way.
std::vector<uint8_t> EncodeJpeg(const RgbImage& image);

}  // namespace panelsim
