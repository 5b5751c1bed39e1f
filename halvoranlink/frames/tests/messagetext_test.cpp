/*
 * Checks that DescribeFrame names the fields and structures it knows and falls back to numbers and
 * hex data for the others, by filling a ParsedFrame from each table row and comparing the text.
 */
#include "halvoranlink/frames/messagetext.h"

#include <gtest/gtest.h>

#include "halvoranlink/frames/linkframe.h"

namespace halvoranlink {
namespace {

TEST(MessageText, DescribesFramesByNameOrNumber) {
    // Masks are stored lowest byte first: {0, 2, 0, 0} is 0x200, bit 9. The one called two is 3;
    // with two bits set it names no single bit and is reported as bit 32.
    const std::vector<uint8_t> bit9 = {0, 2, 0, 0}, four = {4, 0, 0, 0}, two = {3, 0, 0, 0};
    const std::vector<uint8_t> cfg(10680, 0), block20(20, 0xAB), block15(15, 0x01);
    const std::vector<uint8_t> eight = {8, 0, 0, 0};
    struct Case {
        uint8_t structure;
        uint16_t offset;
        uint16_t count;
        // A reference, and f.data below points into the same vector, so the vectors must outlive
        // the table.
        const std::vector<uint8_t>& data;
        const char* text;
    };
    const Case cases[] = {
        {13, 0, kCountSetBits, bit9, "EVT_Panel_Event.Remote_Config_Enable_Event (set bit 9)"},
        {2, 24, kCountSetBits, eight, "BUS_BSTAT.System_Fire_Alarm (set bit 3)"},
        {2, 24, kCountResetBits, two, "BUS_BSTAT.System_Fire_Alarm (reset bit 32)"},
        {40, 0, kCountSetBits, four, "nStruct=40, offset=0x0, len=0, data=0x04"},
        {0, 0, 10680, cfg, "CFG (full)"},
        {41, 0x10, 20, block20,
         "nStruct=41, offset=0x10, len=20, data=0xABABABABABABABABABABABABABABAB..."},
        {41, 0, 15, block15, "nStruct=41, offset=0x0, len=15, data=0x010101010101010101010101010101"},
        {44, 0, kCountResetBits, four, "nStruct=44, offset=0x0, len=65535, data=0x04"},
    };
    for (const Case& c : cases) {
        ParsedFrame f;
        f.structure = c.structure;
        f.offset = c.offset;
        f.count = c.count;
        f.data = c.data.data();
        f.dataLength = c.data.size();
        EXPECT_EQ(DescribeFrame(f), c.text);
    }
}

}  // namespace
}  // namespace halvoranlink
