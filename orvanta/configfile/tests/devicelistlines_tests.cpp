// The device-list pass and the check's count: which elements are stored, which flags rise,
// and how the count falls short when lines are missing.

#include <gtest/gtest.h>

#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/configtestsupport.h"

namespace {

// Runs the device-list pass and the byte count on small texts and checks the results in memory.
// Each table case starts two lists from the same fill byte, lets the pass work on one and the
// case's own change on the other, then compares them byte for byte, so a write to a wrong place
// shows as well as an absent one. The count tests write lists out as text with
// WriteDeviceListLines and count that text against the same or altered lists.
ConfigDeviceLists Filled(uint8_t fill) {
    ConfigDeviceLists lists;
    std::memset(&lists, fill, sizeof lists);
    return lists;
}

struct PassCase {
    const char* name;
    std::string text;
    // The order is zones, outputs, keypads, pendants, so {false, false, false, true} expects the
    // pendant flag alone.
    ConfigDeviceListFlags flags;  // expected, starting from none
    // Makes on the expected lists the stores the text should cause; bytes it leaves alone must
    // keep the fill.
    std::function<void(ConfigDeviceLists&)> change;
};

// For texts that must store nothing: the lists have to come out as they went in.
void Nothing(ConfigDeviceLists&) {}

const std::vector<PassCase>& PassCases() {
    // Zones and outputs raise their flag for any element read, even zero; pendants need a non-zero
    // identifier, keypads a non-zero identifier or a type other than 255. An unreadable element
    // still takes its place: in "0102|030405|" the first is too short, so ids[0] keeps the fill
    // and 3, 4, 5 goes to ids[1]. Of twelve keypad types the nine records take nine and the rest
    // are dropped.
    static const std::vector<PassCase> cases = {
        {"ZeroZonesRaiseTheFlag", "radio_zones_list=000000|", {true, false, false, false},
         [](ConfigDeviceLists& l) { l.radioZones.ids[0] = {}; }},
        {"ZeroOutputsRaiseTheFlag", "radio_outputs_list=000000|000000|", {false, true, false, false},
         [](ConfigDeviceLists& l) { l.radioOutputs.ids[0] = {}; l.radioOutputs.ids[1] = {}; }},
        {"ZeroPendantsLeaveTheFlag", "radio_pendants_list=000000|000000|", {},
         [](ConfigDeviceLists& l) { l.pendants.ids[0] = {}; l.pendants.ids[1] = {}; }},
        {"OneNonzeroPendantRaisesIt", "radio_pendants_list=000000|000100|", {false, false, false, true},
         [](ConfigDeviceLists& l) { l.pendants.ids[0] = {}; l.pendants.ids[1] = {{0, 1, 0}}; }},
        {"ZeroKeypadsLeaveTheFlag", "keypads_list=000000|", {},
         [](ConfigDeviceLists& l) { l.keypads.keypads[0].id = {}; }},
        {"NoKeypadTypesLeaveTheFlag", "keypads_type=" + Repeat("255|", 9), {},
         [](ConfigDeviceLists& l) { for (auto& k : l.keypads.keypads) k.type = 255; }},
        {"KeypadTypeRaisesIt", "keypads_type=255|1|", {false, false, true, false},
         [](ConfigDeviceLists& l) { l.keypads.keypads[0].type = 255; l.keypads.keypads[1].type = 1; }},
        {"LowerCaseDigits", "radio_zones_list=0a0b0c|", {true, false, false, false},
         [](ConfigDeviceLists& l) { l.radioZones.ids[0] = {{0x0A, 0x0B, 0x0C}}; }},
        {"UnreadableElementKeptWithoutFlag", "radio_outputs_list=zz|", {}, Nothing},
        {"UnreadableElementBesideAReadOne", "radio_outputs_list=0102|030405|", {false, true, false, false},
         [](ConfigDeviceLists& l) { l.radioOutputs.ids[1] = {{3, 4, 5}}; }},
        {"LastElementWithoutBarStoredOnce", "radio_zones_list=010101|020202", {true, false, false, false},
         [](ConfigDeviceLists& l) { l.radioZones.ids[0] = {{1, 1, 1}}; l.radioZones.ids[1] = {{2, 2, 2}}; }},
        {"ElementsPastTheCountIgnored", "keypads_type=" + Repeat("3|", 12), {false, false, true, false},
         [](ConfigDeviceLists& l) { for (auto& k : l.keypads.keypads) k.type = 3; }},
        {"KeyNotAtLineStart", " radio_zones_list=010101|\r\nRadio_zones_list=010101|", {}, Nothing},
        {"LinesEndedByLfAlone", "keypads_list=010203|\nkeypads_type=4|\n", {false, false, true, false},
         [](ConfigDeviceLists& l) { l.keypads.keypads[0].id = {{1, 2, 3}}; l.keypads.keypads[0].type = 4; }},
    };
    return cases;
}

class DeviceListPassCase : public ::testing::TestWithParam<PassCase> {};

TEST_P(DeviceListPassCase, StoresAndFlags) {
    // 0x66 is neither 0 nor 255, the values several cases store, so a store of those can't be
    // mistaken for an untouched byte.
    ConfigDeviceLists lists = Filled(0x66);
    ConfigDeviceLists expected = Filled(0x66);
    GetParam().change(expected);
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(GetParam().text, lists, flags);
    EXPECT_EQ(std::memcmp(&lists, &expected, sizeof lists), 0);
    EXPECT_EQ(flags.radioZones, GetParam().flags.radioZones);
    EXPECT_EQ(flags.radioOutputs, GetParam().flags.radioOutputs);
    EXPECT_EQ(flags.keypads, GetParam().flags.keypads);
    EXPECT_EQ(flags.pendants, GetParam().flags.pendants);
}

// The case names become test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(DeviceLines, DeviceListPassCase, ::testing::ValuesIn(PassCases()),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

TEST(DeviceListPass, FlagsAlreadyRaisedStayRaised) {
    ConfigDeviceLists lists = Filled(0);
    ConfigDeviceListFlags flags{true, true, true, true};
    // Neither line would raise a flag from none; here they must not lower one either.
    ApplyDeviceListLines("radio_pendants_list=000000|\r\nkeypads_type=255|\r\n", lists, flags);
    EXPECT_TRUE(flags.radioZones && flags.radioOutputs && flags.keypads && flags.pendants);
}

TEST(DeviceListCount, CompleteLinesCount276AndMissingLinesFallShort) {
    ConfigDeviceLists lists = Filled(0);
    lists.radioZones.ids[5] = {{0x12, 0xAB, 0x03}};
    lists.keypads.keypads[8].type = 2;
    std::string text;
    WriteDeviceListLines(lists, text);
    EXPECT_EQ(CountMatchingDeviceBytes(text, lists), kDeviceListLineBytes);
    EXPECT_EQ(CountMatchingDeviceBytes("", lists), 0);
    // From the keypad lines on, nine identifiers of three bytes and nine one-byte types match: 36
    // of the 276.
    EXPECT_EQ(CountMatchingDeviceBytes(text.substr(text.find("keypads_list=")), lists), 9 * 3 + 9);

    // One byte of one identifier differs in memory: one short.
    ConfigDeviceLists other = lists;
    // The count goes by bytes, not identifiers: 0xAB against 0xAC loses one, and the other two
    // bytes of ids[5] still count, giving 275.
    other.radioZones.ids[5].bytes[1] = 0xAC;
    EXPECT_EQ(CountMatchingDeviceBytes(text, other), kDeviceListLineBytes - 1);
}

TEST(DeviceListCount, PassThenCountGives276ForAWrittenFile) {
    ConfigDeviceLists written = Filled(0x21);
    std::string text;
    WriteDeviceListLines(written, text);
    // A fill unlike the written 0x21, so a full count can come only from what the pass stored.
    ConfigDeviceLists lists = Filled(0x99);
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(text, lists, flags);
    EXPECT_EQ(CountMatchingDeviceBytes(text, lists), kDeviceListLineBytes);
}

}  // namespace
