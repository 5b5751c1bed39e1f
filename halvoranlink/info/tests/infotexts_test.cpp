// The texts of the information answers from the fields the panel stores.

#include <gtest/gtest.h>

#include <string>

#include "halvoranlink/info/infotexts.h"

namespace halvoranlink {
namespace {

// The millivolts are cut, not rounded, to hundredths: 870 gives 11945 mV and "11.94", and 8 gives
// 109 mV and "0.10". The largest reading comes to about 58,969,900,960 mV, far more than 32 bits
// hold, so the product needs a wider type.
TEST(BatteryVoltageText, WholeVoltsAndHundredths) {
    const struct {
        uint32_t raw;
        const char* text;
    } cases[] = {{877, "12.04 V"},  // 12041 mV
                 {870, "11.94 V"},  // 11945 mV
                 {0, "0.00 V"},
                 {8, "0.10 V"},      // 109 mV
                 {73, "1.00 V"},     // 1002 mV
                 {0xFFFFFFFF, "58969900.96 V"}};  // no overflow of the product
    for (const auto& c : cases)
        EXPECT_EQ(BatteryVoltageText(c.raw), c.text) << "raw " << c.raw;
}

// The halves of the version word print as plain numbers, so a lower half of 12 gives "1.12". The
// top bit of the frequency word selects 38400 baud and must be masked off before the rest is read
// as hundredths of a MHz; a value of 5 keeps its leading zero as "0.05".
TEST(RfModuleText, VersionFrequencyAndRadioSpeed) {
    const struct {
        uint32_t version;
        uint32_t frequency;
        const char* text;
    } cases[] = {{(2u << 16) | 5, 86830u | (1u << 31), "ver. 2.5  868.30 MHz  38400 baud"},
                 {(1u << 16) | 12, 43392, "ver. 1.12  433.92 MHz  21120 baud"},
                 {0, 5, "ver. 0.0  0.05 MHz  21120 baud"}};
    for (const auto& c : cases)
        EXPECT_EQ(RfModuleText(c.version, c.frequency), c.text);
}

// Blanks are stripped from the ends of each part, not from the name itself: "  Padded  " keeps its
// leading blanks because "Prov:" stands before them, and loses the trailing ones. A status without
// a text of its own, such as 99, reads "Error".
TEST(GsmModuleText, SignalProviderAndStatusWithoutPadding) {
    const struct {
        int language;
        int32_t rssi;
        const char* provider;
        uint32_t status;
        const char* text;
    } cases[] = {{0, -71, "Simnet", 0, "RSSI:-71, Prov:Simnet, Stat:All OK"},
                 {0, 23, "-- Unknown --", 6, "RSSI:23, Prov:-- Unknown --, Stat:Not registered"},
                 {0, 0, "  Padded  ", 99, "RSSI:0, Prov:  Padded, Stat:Error"},
                 // A name that fills its 20 characters has no terminator of its own.
                 {0, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, "RSSI:1, Prov:ABCDEFGHIJKLMNOPQRST, Stat:No modem"},
                 // A language the panel does not know formats as English.
                 {99, -5, "Net", 0, "RSSI:-5, Prov:Net, Stat:All OK"}};
    for (const auto& c : cases)
        EXPECT_EQ(GsmModuleText(c.language, c.rssi, c.provider, c.status), c.text) << c.text;
}

// The word's bytes C0, A8, 01 and 64 print as 192, 168, 1 and 100, highest byte first. The MAC is
// read as bytes in order, each as two upper-case hex digits, so a zero byte stays "00".
TEST(EthernetText, OctetsFromTheMostSignificantByteAndTheMac) {
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
    EXPECT_EQ(EthernetText(0, 0xC0A80164, 0xFFFFFF00, 0xC0A80101, mac),
              "IP  :192.168.1.100, Mask:255.255.255.0, Gatw:192.168.1.1, MAC :00-1A-2B-3C-4D-FE");
    const uint8_t zero[6] = {};
    EXPECT_EQ(EthernetText(0, 0, 0, 0, zero),
              "IP  :0.0.0.0, Mask:0.0.0.0, Gatw:0.0.0.0, MAC :00-00-00-00-00-00");
}

// Tabs count as blanks too, and a text of nothing but blanks becomes empty. Inner blanks must
// survive, since labels such as "IP  :" contain them.
TEST(StripBlanks, LeadingAndTrailingOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"   ", ""}, {" a b ", "a b"}, {"\tx\t", "x"}, {"IP  :1", "IP  :1"}};
    for (const auto& c : cases)
        EXPECT_EQ(StripBlanks(c.in), c.out) << '"' << c.in << '"';
}

// A printf-style format that disagrees with its arguments is undefined behaviour, so the match has
// to be exact in number, order and type. Flags, width and precision are allowed, and "%%" takes no
// argument. "%*d" is refused because it would consume an extra argument, "%ld" because it expects
// a wider one, and "%n" even when the caller lists it, because it writes to memory.
TEST(FormatHasConversions, OnlyTheExpectedArguments) {
    const struct {
        const char* format;
        const char* conversions;
        bool matches;
    } cases[] = {{"RSSI:%-16d", "d", true},
                 {"Prov:%-16s", "s", true},
                 {"IP  :%d.%d.%d.%d", "dddd", true},
                 {"100%% %d", "d", true},
                 {"%5.2d", "d", true},
                 {"IP  :%d.%d.%d", "dddd", false},    // too few
                 {"%d %d", "d", false},               // too many
                 {"RSSI:%-16s", "d", false},          // another type
                 {"%*d", "d", false},                 // width from the arguments
                 {"%n", "n", false},
                 {"%ld", "d", false},
                 {"trailing %", "d", false},
                 {"", "d", false}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatHasConversions(c.format, c.conversions), c.matches) << c.format;
}

}  // namespace
}  // namespace halvoranlink
