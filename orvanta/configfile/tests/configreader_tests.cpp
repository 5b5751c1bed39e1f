// The reader, case by case: each text is read into an image of known bytes, and the image must
// afterwards differ from it in exactly the bytes the case names.

#include <gtest/gtest.h>

#include <functional>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/tests/configtestsupport.h"

namespace {

// One text and its expected effect. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct ReaderCase {
    const char* name;
    std::string text;
    std::function<void(CfgImage&)> change;  // what the text does to the image
};

// The pattern differs from byte to byte, so that bytes left alone can be told from bytes written.
CfgImage StartImage() {
    CfgImage image;
    for (uint32_t i = 0; i < paneldata::kCfgSize; ++i)
        image.bytes[i] = uint8_t(i * 37 + 11);
    // Fixed after the pattern, so that setting bit 11 and clearing bit 12 are real changes.
    image.Put32(8044, 0x0000F000);  // PSTN_Enabled (bit 11) clear, bit 12 set
    return image;
}

// Changes one bit of the word at 8044 and keeps the others; the option in the word at 8048 needs
// its own code in its case.
void SetOption(CfgImage& image, int bit, bool on) {
    const uint32_t word = paneldata::Load32(image.bytes + 8044);
    image.Put32(8044, on ? word | 1u << bit : word & ~(1u << bit));
}

// For texts the reader must ignore: the expected image stays equal to the start image.
void Nothing(CfgImage&) {}

// The list is built on the first call, so the suite's registration, which runs during static
// initialization, does not depend on the order in which globals are set up.
const std::vector<ReaderCase>& Cases() {
    // Array offsets grow by the row size: user_code_turns_output_on starts at 556, so index 15 is
    // the word at 556 + 15 * 4 = 616. The index 4294967298 is 2^32 + 2 and would hit row 2 if it
    // were cut to 32 bits. Nine words from 4352 end at 4388, where system_date begins. A number at
    // the end of a line counts without its bar, but a name does not: "1|2" stores both,
    // "North|Sou" only North. A name of twenty characters fills its 16 bytes and gets no
    // terminating zero.
    static const std::vector<ReaderCase> cases = {
        {"OptionSet", "PSTN_Enabled=1", [](CfgImage& i) { SetOption(i, 11, true); }},
        {"OptionNonzeroSets", "PSTN_Enabled=7", [](CfgImage& i) { SetOption(i, 11, true); }},
        {"OptionCleared", "Answering_System_Defeat=0", [](CfgImage& i) { SetOption(i, 12, false); }},
        {"OptionInOtherWord", "Keypad_Codes_are_Disabled_During_Entry_Delay=1",
         [](CfgImage& i) { i.Put32(8048, paneldata::Load32(i.bytes + 8048) | 1u << 9); }},
        {"KeyInLowerCase", "pstn_enabled=1", Nothing},
        {"LeadingBlank", " PSTN_Enabled=1", Nothing},
        {"BlankBeforeEquals", "PSTN_Enabled =1", Nothing},
        {"OptionWithoutNumberIgnored", "PSTN_Enabled=\r\nPSTN_Enabled=x", Nothing},
        {"ListFirstElementOnly", "exit_delay_time=1E|", [](CfgImage& i) { i.Put32(1956, 0x1E); }},
        {"ListEmptyElementKeeps", "exit_delay_time=|5|", [](CfgImage& i) { i.Put32(1960, 5); }},
        {"ListBlanksAndLowerCase", "exit_delay_time= 1e |", [](CfgImage& i) { i.Put32(1956, 0x1E); }},
        {"ListTrailingJunkIgnored", "exit_delay_time=12zz|34|",
         [](CfgImage& i) { i.Put32(1956, 0x12); i.Put32(1960, 0x34); }},
        {"ListLastElementWithoutBarStoredOnce", "exit_delay_time=1|2",
         [](CfgImage& i) { i.Put32(1956, 1); i.Put32(1960, 2); }},
        {"ListLaterLineWins", "exit_delay_time=1|2|\r\nexit_delay_time=3|",
         [](CfgImage& i) { i.Put32(1956, 3); i.Put32(1960, 2); }},
        {"ListExtraElementsIgnored", "delinquency_delay=1|2|3|4|5|6|",
         [](CfgImage& i) { for (int a = 0; a < 4; ++a) i.Put32(1988 + 4 * a, uint32_t(a + 1)); }},
        {"ByteFromSignedValue", "ssid=FFFFFF80|", [](CfgImage& i) { i.bytes[7896] = 0x80; }},
        {"ByteFromPlainValue", "ssid=80|", [](CfgImage& i) { i.bytes[7896] = 0x80; }},
        {"ByteKeyIsNotPrefixOfLonger", "ssid_password=41|", [](CfgImage& i) { i.bytes[7952] = 0x41; }},
        {"PanelTitleStopsBeforeMarker", "panel_title=" + Repeat("7|", 16),
         [](CfgImage& i) { std::memset(i.bytes + 10656, 7, 16); }},
        {"ArrayLastIndex", "user_code_turns_output_on[15]=3|", [](CfgImage& i) { i.Put32(616, 3); }},
        {"ArrayIndexPastEnd", "user_code_turns_output_on[16]=3|", Nothing},
        {"ArrayIndexNegative", "user_code_turns_output_on[-1]=3|", Nothing},
        {"ArrayIndexOverflows", "user_code_turns_output_on[4294967298]=3|\r\nuser_code_turns_output_on[99999999999999999999999]=3|", Nothing},
        {"ArrayIndexMissing", "user_code_turns_output_on[]=3|", Nothing},
        {"ArrayWithoutEquals", "user_code_turns_output_on[2]3|", Nothing},
        {"ArrayKeyWithEquals", "user_code_turns_output_on=3|", Nothing},
        {"ArrayRowOfNine", "control_menu[30]=1|2|3|4|5|6|7|8|9|",
         [](CfgImage& i) { for (uint32_t k = 0; k < 9; ++k) i.Put32(4352 + 4 * k, k + 1); }},
        {"NamesWithTerminators", "area_name=North|South|East|West|",
         [](CfgImage& i) {
             // The sizes 6 and 5 include the terminating zero. Names lie 16 bytes apart, and what
             // follows the zero in each field must keep its pattern.
             std::memcpy(i.bytes + 9360, "North", 6);
             std::memcpy(i.bytes + 9376, "South", 6);
             std::memcpy(i.bytes + 9392, "East", 5);
             std::memcpy(i.bytes + 9408, "West", 5);
         }},
        {"NameOfTwentyCharactersCut", "area_name=ABCDEFGHIJKLMNOPQRST|",
         [](CfgImage& i) { std::memcpy(i.bytes + 9360, "ABCDEFGHIJKLMNOP", 16); }},
        {"EmptyName", "area_name=|", [](CfgImage& i) { i.bytes[9360] = 0; }},
        {"ShortNamesLineKeepsLaterNames", "area_name=North|Sou",
         [](CfgImage& i) { std::memcpy(i.bytes + 9360, "North", 6); }},
        {"ScalarHex", "gmt=FFFFFFFE", [](CfgImage& i) { i.Put32(4396, 0xFFFFFFFE); }},
        {"ScalarNegative", "gmt=-2", [](CfgImage& i) { i.Put32(4396, 0xFFFFFFFE); }},
        {"ScalarPlusAndPrefix", "gmt=+A\r\nmax_report_count=0x1F",
         [](CfgImage& i) { i.Put32(4396, 0xA); i.Put32(7972, 0x1F); }},
        {"ScalarOfNineDigitsKeepsLow32Bits", "gmt=123456789", [](CfgImage& i) { i.Put32(4396, 0x23456789); }},
        {"ScalarWithoutNumberKeeps", "gmt=zz\r\ngmt=", Nothing},
        {"SystemDateFirstHalfOnly", "system_date=FFFFFFFF", [](CfgImage& i) { i.Put32(4388, 0xFFFFFFFF); }},
        {"LineEndsOfEveryKind", "gmt=5\nmax_report_count=7\r\nduress_digit=3",
         [](CfgImage& i) { i.Put32(4396, 5); i.Put32(7972, 7); i.Put32(10648, 3); }},
        {"DeviceBlankAndOtherLines",
         "radio_zones_list=123456|\r\nkeypads_type=1|\r\n\r\n\n# comment\r\nhello=1\r\n=5\r\n[3]=1|", Nothing},
    };
    return cases;
}

// Needs no set-up of its own; it only carries the case as its parameter.
class ConfigReaderCase : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ConfigReaderCase, ChangesExactlyTheNamedBytes) {
    CfgImage image = StartImage();
    CfgImage expected = StartImage();
    // The change goes to a second image with the same start, so bytes the case does not name are
    // checked too.
    GetParam().change(expected);
    ReadConfigFile(GetParam().text, image.bytes);
    // Stops at the first wrong byte, since one misplaced write could otherwise report thousands.
    for (uint32_t b = 0; b < paneldata::kCfgSize; ++b)
        ASSERT_EQ(int(image.bytes[b]), int(expected.bytes[b])) << "byte " << b;
}

// Names each test after its case instead of its number, so a failure shows at once which text was
// misread.
INSTANTIATE_TEST_SUITE_P(Reader, ConfigReaderCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

}  // namespace
