// The simulator's camera pictures as files: baseline JPEGs of the asked size with every marker
// where a reader looks for it, Huffman tables that code every symbol the encoder writes, and
// the name a camera stamps.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "paneldata/fields.h"
#include "testing/panelsim/jpegwriter.h"
#include "testing/panelsim/panelpictures.h"
#include "testing/panelsim/picturedrawing.h"
#include "testing/panelsim/tests/jpegsegments.h"

namespace panelsim {
namespace {

using jpegtest::JpegLayout;
using jpegtest::ReadJpegLayout;

struct Size {
    int width, height;
};
// The camera's size, the small pictures' size, and sizes that fill no whole block or unit.
constexpr Size kSizes[] = {{640, 480}, {320, 240}, {1, 1}, {17, 9}, {33, 31}, {250, 130}};

TEST(CameraPicture, EveryMarkerInPlaceAndTheAskedSize) {
    for (const Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const JpegLayout layout =
            ReadJpegLayout(CameraPicture("Yard camera", "12:34:56", s.width, s.height));
        ASSERT_TRUE(layout.wellFormed);
        std::vector<uint8_t> markers;
        for (const auto& segment : layout.segments) markers.push_back(segment.marker);
        EXPECT_EQ(markers, (std::vector<uint8_t>{0xE0, 0xDB, 0xC0, 0xC4, 0xDA}));
        EXPECT_EQ(layout.width, s.width);
        EXPECT_EQ(layout.height, s.height);
        // Three components: Y at twice the colour differences' sampling both ways.
        EXPECT_EQ(layout.segments[2].body,
                  (std::vector<uint8_t>{8, uint8_t(s.height >> 8), uint8_t(s.height),
                                        uint8_t(s.width >> 8), uint8_t(s.width), 3, 1, 0x22, 0, 2,
                                        0x11, 1, 3, 0x11, 1}));
        // No marker inside the scan: each 0xFF of the data is followed by a stuffed 0.
        for (size_t i = 0; i < layout.scan.size(); ++i)
            if (layout.scan[i] == 0xFF) {
                ASSERT_LT(i + 1, layout.scan.size());
                ASSERT_EQ(layout.scan[i + 1], 0) << "at " << i;
            }
    }
}

TEST(CameraPicture, HuffmanTablesCodeEverySymbolOnce) {
    const JpegLayout layout = ReadJpegLayout(CameraPicture("Zone 1", "00:00:00"));
    ASSERT_TRUE(layout.wellFormed);
    const std::vector<uint8_t>& body = layout.segments[3].body;
    std::set<uint8_t> dcSymbols, acSymbols = {0x00, 0xF0};  // end of block, sixteen zeros
    for (int s = 0; s <= 11; ++s) dcSymbols.insert(uint8_t(s));
    for (int run = 0; run < 16; ++run)
        for (int s = 1; s <= 10; ++s) acSymbols.insert(uint8_t(run << 4 | s));
    std::set<uint8_t> tables;
    for (size_t at = 0; at < body.size();) {
        ASSERT_LE(at + 17, body.size());
        const uint8_t table = body[at];
        tables.insert(table);
        size_t count = 0;
        uint32_t space = 0;  // the share of the code space in 16-bit codes
        for (int length = 1; length <= 16; ++length) {
            count += body[at + size_t(length)];
            space += uint32_t(body[at + size_t(length)]) << (16 - length);
        }
        ASSERT_LE(at + 17 + count, body.size());
        const std::vector<uint8_t> symbols(body.begin() + long(at + 17),
                                           body.begin() + long(at + 17 + count));
        // Every symbol once, and a code space left over: no code is all ones.
        EXPECT_EQ(std::set<uint8_t>(symbols.begin(), symbols.end()),
                  table >> 4 == 0 ? dcSymbols : acSymbols)
            << int(table);
        EXPECT_EQ(symbols.size(), table >> 4 == 0 ? dcSymbols.size() : acSymbols.size());
        EXPECT_LT(space, 1u << 16) << int(table);
        at += 17 + count;
    }
    EXPECT_EQ(tables, (std::set<uint8_t>{0x00, 0x01, 0x10, 0x11}));
}

TEST(CameraPicture, NoFileForAnEmptyOrOversizePicture) {
    EXPECT_TRUE(EncodeJpeg(RgbImage(0, 10)).empty());
    EXPECT_TRUE(EncodeJpeg(RgbImage(0x10000, 1)).empty());
    EXPECT_FALSE(EncodeJpeg(RgbImage(0xFFFF, 1)).empty());
}

TEST(CameraPicture, ACameraStampsItsZonesNameOrItsNumber) {
    PanelModel model;
    std::vector<uint8_t> cfg = model.Structure(paneldata::kCFG);
    const std::string full = "Sixteen letters!";
    std::copy(full.begin(), full.end(), cfg.begin() + paneldata::cfg::zone_name + 16 * 4);
    const std::string gate = "Gate cam";
    std::copy(gate.begin(), gate.end(), cfg.begin() + paneldata::cfg::zone_name + 16 * 5);
    model.SetStructure(paneldata::kCFG, cfg);
    EXPECT_EQ(CameraName(model, 2), "Zone 3");
    EXPECT_EQ(CameraName(model, 4), full);
    EXPECT_EQ(CameraName(model, 5), gate);
    EXPECT_EQ(CameraName(model, 31), "Zone 32");
}

}  // namespace
}  // namespace panelsim
