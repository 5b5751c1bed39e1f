// A configuration file written by hand, byte by byte, and the places in the image each of its
// lines names, typed in from the file format rather than taken from the key table.

#include <gtest/gtest.h>

#include <map>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/configtestsupport.h"

namespace {

// Every kind of line, both line ends, lines of no key, signs, and the device-list lines.
const char kFixture[] =
    "Daylight_Saving=1\r\n"
    "Limit_user_code_length=1\n"
    "EN_Compliance=0\r\n"
    "alt_flags_date_format=2\r\n"
    "gmt=-3\n"
    "unknown_key=12|\r\n"
    "security_type=+1F\r\n"
    "delinquency_delay=0|0|5|0|\r\n"
    "remote_access_server_port=1f90\n"
    "gsm_apn=69|6E|74|65|72|6E|65|74|0|\r\n"
    "ussd=2A|31|FFFFFF80|\r\n"
    "account_number[2]=1234|-1|\n"
    "control_phone_numbers[7]=30|35|\r\n"
    "zone_name=Hall|Kitchen|\r\n"
    "   \r\n"
    "panel_title=4F|4B|0|\n"
    "radio_zones_list=0A0B0C|\r\n"
    "radio_outputs_list=010203|\r\n"
    "radio_pendants_list=000000|ABCDEF|\r\n"
    "keypads_list=112233|\r\n"
    "keypads_type=2|255|\r\n";

// The bytes the fixture names, offset by offset.
std::map<uint32_t, uint8_t> FixtureBytes(const CfgImage& start) {
    std::map<uint32_t, uint8_t> bytes;
    // Stores the low byte first, as the image does: 0x1F90 becomes 90 1F 00 00.
    auto put32 = [&](uint32_t offset, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[offset + k] = uint8_t(v >> (8 * k));
    };
    auto putBytes = [&](uint32_t offset, std::initializer_list<uint8_t> values) {
        for (uint8_t v : values)
            bytes[offset++] = v;
    };
    // Option lines change one bit each, so the rest of both words must come from the start image.
    // EN_Compliance=0 clears bit 4 of the word at 8048.
    put32(8044, (paneldata::Load32(start.bytes + 8044) | 1u << 6));
    put32(8048, (paneldata::Load32(start.bytes + 8048) | 1u) & ~(1u << 4));
    put32(64, 2);
    // The signed text -3 is stored as its 32-bit two's complement.
    put32(4396, 0xFFFFFFFD);
    put32(7948, 0x1F);
    // Zero elements are stored like others; only an element left empty would keep the old word.
    put32(1988, 0);
    put32(1992, 0);
    put32(1996, 5);
    put32(2000, 0);
    // Scalars are read as hexadecimal without a prefix, in either letter case.
    put32(6480, 0x1F90);
    putBytes(6672, {'i', 'n', 't', 'e', 'r', 'n', 'e', 't', 0});
    // An element of a byte list keeps its low eight bits, so FFFFFF80 gives 0x80.
    putBytes(6704, {0x2A, 0x31, 0x80});
    put32(6240, 0x1234);
    put32(6244, 0xFFFFFFFF);
    // The elements 30 and 35 are character codes in hexadecimal. No zero follows them in the line,
    // so the byte after '5' stays as it was.
    putBytes(6608, {'0', '5'});
    // Names are plain text in fields 16 bytes apart. The reader adds the terminating zero, and the
    // rest of each field keeps its pattern.
    putBytes(10000, {'H', 'a', 'l', 'l', 0});
    putBytes(10016, {'K', 'i', 't', 'c', 'h', 'e', 'n', 0});
    putBytes(10656, {'O', 'K', 0});
    return bytes;
}

// The factor 13 is odd, so 256 neighbouring bytes all have different values and a misplaced write
// is likely to show.
CfgImage PatternImage() {
    CfgImage image;
    for (uint32_t i = 0; i < paneldata::kCfgSize; ++i)
        image.bytes[i] = uint8_t(0xC3 ^ (i * 13));
    return image;
}

TEST(ConfigFixture, ReaderChangesTheTypedInBytesAndNoOther) {
    const CfgImage start = PatternImage();
    CfgImage image = start;
    ReadConfigFile(kFixture, image.bytes);
    const std::map<uint32_t, uint8_t> named = FixtureBytes(start);
    // Walking the whole image also covers the unknown key, the blank line and the device-list
    // lines: they have no entry in the map, so they may change nothing.
    for (uint32_t b = 0; b < paneldata::kCfgSize; ++b) {
        const auto it = named.find(b);
        const int expected = it != named.end() ? it->second : start.bytes[b];
        ASSERT_EQ(int(image.bytes[b]), expected) << "byte " << b;
    }
}

TEST(ConfigFixture, DeviceListPassStoresTheFixtureLines) {
    ConfigDeviceLists lists;
    // The fill 0x44 marks what no line carries, such as the second zone id and the third keypad
    // type.
    std::memset(&lists, 0x44, sizeof lists);
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(kFixture, lists, flags);
    auto id = [](const paneldata::DeviceId& d) { return paneldata::DeviceIdValue(d); };
    // The digits 0A0B0C are stored in text order, and DeviceIdValue takes the first byte as the
    // lowest.
    EXPECT_EQ(id(lists.radioZones.ids[0]), 0x0C0B0Au);
    EXPECT_EQ(id(lists.radioZones.ids[1]), 0x444444u);
    EXPECT_EQ(id(lists.radioOutputs.ids[0]), 0x030201u);
    EXPECT_EQ(id(lists.pendants.ids[0]), 0u);
    EXPECT_EQ(id(lists.pendants.ids[1]), 0xEFCDABu);
    EXPECT_EQ(id(lists.keypads.keypads[0].id), 0x332211u);
    EXPECT_EQ(lists.keypads.keypads[0].type, 2);
    // Keypad types are decimal, unlike the hexadecimal ids.
    EXPECT_EQ(lists.keypads.keypads[1].type, 255);
    EXPECT_EQ(lists.keypads.keypads[0].panelBytes1To3[0], 0x44);
    EXPECT_EQ(lists.keypads.keypads[2].type, 0x44);
    EXPECT_TRUE(flags.radioZones && flags.radioOutputs && flags.pendants && flags.keypads);
    // Read back against what was stored: every byte the lines carry matches.
    EXPECT_EQ(CountMatchingDeviceBytes(kFixture, lists), 3 + 3 + 6 + 3 + 2);
}

}  // namespace
