#pragma once
// A JPEG file read as its segments, for tests that check a picture's structure without
// decoding it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace panelsim::jpegtest {

struct JpegSegment {
    uint8_t marker = 0;
    std::vector<uint8_t> body;
};

struct JpegLayout {
    bool wellFormed = false;  // start marker, segments, scan data and end marker, nothing after
    std::vector<JpegSegment> segments;  // from the first after the start to the scan's header
    std::vector<uint8_t> scan;          // the entropy-coded data, as stored
    int width = 0;                      // from the baseline frame header
    int height = 0;
};

inline JpegLayout ReadJpegLayout(const std::vector<uint8_t>& file) {
    JpegLayout layout;
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8)
        return layout;
    size_t at = 2;
    while (true) {
        if (at + 4 > file.size() || file[at] != 0xFF)
            return layout;
        const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > file.size())
            return layout;
        JpegSegment segment{file[at + 1],
                            {file.begin() + long(at + 4), file.begin() + long(at + 2 + length)}};
        at += 2 + length;
        if (segment.marker == 0xC0 && segment.body.size() >= 5) {
            layout.height = segment.body[1] << 8 | segment.body[2];
            layout.width = segment.body[3] << 8 | segment.body[4];
        }
        layout.segments.push_back(std::move(segment));
        if (layout.segments.back().marker == 0xDA)
            break;
    }
    if (file.size() < at + 2 || file[file.size() - 2] != 0xFF || file.back() != 0xD9)
        return layout;
    layout.scan.assign(file.begin() + long(at), file.end() - 2);
    layout.wellFormed = true;
    return layout;
}

}  // namespace panelsim::jpegtest
