// The writer against lines written by hand: the all-zero image, the factory-default image and
// the edge cases of byte elements, names, the date field and the device-list lines.

#include <gtest/gtest.h>


#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/configtestsupport.h"
#include "paneldata/defaults.h"

namespace {

// SplitCrLf turns an unfinished last line into an extra entry, so the line counts checked below
// also prove that the text ends with CR LF.
std::vector<std::string> WrittenLines(const CfgImage& image) {
    std::string text;
    WriteConfigFile(image.bytes, text);
    return SplitCrLf(text);
}

// Keypads get their own fill because the tests need them both as zeros and as 0xFF while the other
// lists stay zero.
ConfigDeviceLists ZeroLists(uint8_t keypadFill) {
    ConfigDeviceLists lists;
    std::memset(&lists, 0, sizeof lists);
    std::memset(&lists.keypads, keypadFill, sizeof lists.keypads);
    return lists;
}

// A key of letters, digits and "_", maybe "[n]" (no leading zero), "=", then "0", one or more
// "0|", or one or more "|".
bool IsZeroLine(const std::string& line) {
    size_t i = 0;
    auto keyChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    while (i < line.size() && keyChar(line[i]))
        ++i;
    // Fails on a line without a key, and on one that ends before any "=".
    if (i == 0 || i == line.size())
        return false;
    if (line[i] == '[') {
        // Steps over the bracket and remembers the first digit, which the leading-zero test needs:
        // "[0]" and "[30]" pass, "[03]" and "[]" do not.
        const size_t first = ++i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
        if (i == first || i == line.size() || line[i] != ']' || (line[first] == '0' && i - first > 1))
            return false;
        ++i;
    }
    if (i == line.size() || line[i] != '=')
        return false;
    const std::string value = line.substr(i + 1);
    if (value == "0")
        return true;
    if (value.empty())
        return false;
    // Bars alone are what names with no text give, such as "||||" for four areas.
    if (value.find_first_not_of('|') == std::string::npos)
        return true;
    // What is left must be pairs of "0|". An even length also keeps value[k + 1] inside the text
    // in the loop below.
    if (value.size() % 2 != 0)
        return false;
    for (size_t k = 0; k < value.size(); k += 2)
        if (value[k] != '0' || value[k + 1] != '|')
            return false;
    return true;
}

TEST(ConfigWriter, AllZeroImageWritesZerosAndEmptyNames) {
    const std::vector<std::string> lines = WrittenLines(CfgImage(0));
    ASSERT_EQ(lines.size(), 1074u);
    EXPECT_EQ(lines[0], "Keyswitch_assigned_to_Zone_32=0");
    EXPECT_EQ(lines[41], "alt_flags_output_type=0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|");
    EXPECT_EQ(lines[42], "alt_flags_date_format=0");
    EXPECT_EQ(LineStarting(lines, "user_code_turns_output_on[3]="), "user_code_turns_output_on[3]=0|");
    // Names give nothing before their bar, while byte lists such as ussd and panel_title give a 0
    // for each zero byte, although both hold text.
    EXPECT_EQ(LineStarting(lines, "area_name="), "area_name=||||");
    EXPECT_EQ(LineStarting(lines, "user_name="), "user_name=" + Repeat("|", 32));
    EXPECT_EQ(LineStarting(lines, "ussd="), "ussd=0|0|0|");
    EXPECT_EQ(lines[1073], "panel_title=" + Repeat("0|", 16));
    // Every line: a key, maybe an index, "=", then one zero, zeros with bars, or bars alone.
    for (const std::string& line : lines)
        EXPECT_TRUE(IsZeroLine(line)) << line;
}

TEST(ConfigWriter, DefaultImageLines) {
    paneldata::ResetConfigToDefaults();
    CfgImage image;
    // The copy is taken before the panel states are reset, so nothing that call does to the model
    // can reach the lines compared below.
    std::memcpy(image.bytes, paneldata::DefaultCfgImage, sizeof image.bytes);
    paneldata::ResetPanelStates();
    const std::vector<std::string> lines = WrittenLines(image);
    ASSERT_EQ(lines.size(), 1074u);
    EXPECT_EQ(lines[0], "Keyswitch_assigned_to_Zone_32=1");
    EXPECT_EQ(lines[3], "Keyswitch_is_Normally_Open=0");
    EXPECT_EQ(lines[10], "PSTN_Enabled=1");
    EXPECT_EQ(lines[30], "Keypad_locks_for_90_sec_after_10_code_attemts=1");
    // Values are hexadecimal, so 3C is 60, and the A of max_report_count below is ten.
    EXPECT_EQ(LineStarting(lines, "exit_delay_time="), "exit_delay_time=3C|3C|3C|3C|");
    EXPECT_EQ(LineStarting(lines, "area_name="), "area_name=Area 1|Area 2|Area 3|Area 4|");
    // Six and 26 elements make the full row of 32: a row is written whole, whatever its values.
    EXPECT_EQ(LineStarting(lines, "pendant_buttons[3]="), "pendant_buttons[3]=" + Repeat("0|", 6) + Repeat("12|", 26));
    EXPECT_EQ(LineStarting(lines, "pendant_buttons[4]="), "pendant_buttons[4]=" + Repeat("5|", 32));
    EXPECT_EQ(LineStarting(lines, "access_tag_id[0]="), "access_tag_id[0]=FFFFFFE0|2|0|0|0|0|0|0|");
    EXPECT_EQ(LineStarting(lines, "max_report_count="), "max_report_count=A");
    EXPECT_EQ(LineStarting(lines, "buzzer_reset_time="), "buzzer_reset_time=1");
    // All sixteen elements are written, the zeros after the text included; the line does not stop
    // at the first zero.
    EXPECT_EQ(lines[1073], "panel_title=48|61|6C|76|6F|72|61|6E|0|0|0|0|0|0|0|0|");
}

// A byte is widened with its sign before it is printed, so 0x80 becomes FFFFFF80 while 0x7F stays
// 7F. The reader keeps the low eight bits and gets the same byte back. The four bytes set here and
// 46 zeros make the 50 elements of ssid.
TEST(ConfigWriter, ByteElementsAreWrittenAsSignedBytes) {
    CfgImage image;
    image.bytes[7896] = 0x80;  // ssid
    image.bytes[7897] = 0xFF;
    image.bytes[7898] = 0x41;
    image.bytes[7899] = 0x7F;
    EXPECT_EQ(LineStarting(WrittenLines(image), "ssid="),
              "ssid=FFFFFF80|FFFFFFFF|41|7F|" + Repeat("0|", 46));
}

// Words are printed without leading zeros or a prefix, and -2 appears as FFFFFFFE, never with a
// minus sign.
TEST(ConfigWriter, WordsAreUnsignedUpperCaseHex) {
    CfgImage image;
    image.Put32(1956, 0xFFFFFFFF);  // exit_delay_time
    image.Put32(1960, 0x1E);
    image.Put32(4396, 0xFFFFFFFE);  // gmt
    // The row with index 3 lies three words after the array's start at 556.
    image.Put32(568, 5);            // user_code_turns_output_on[3]
    image.Put32(7972, 0xABCDEF);    // max_report_count
    const std::vector<std::string> lines = WrittenLines(image);
    EXPECT_EQ(LineStarting(lines, "exit_delay_time="), "exit_delay_time=FFFFFFFF|1E|0|0|");
    EXPECT_EQ(LineStarting(lines, "gmt="), "gmt=FFFFFFFE");
    EXPECT_EQ(LineStarting(lines, "user_code_turns_output_on[3]="), "user_code_turns_output_on[3]=5|");
    EXPECT_EQ(LineStarting(lines, "max_report_count="), "max_report_count=ABCDEF");
}

TEST(ConfigWriter, NamesAreWrittenUpToSixteenBytesWithoutBars) {
    CfgImage image;
    image.PutText(10000, "Front door");                   // zone_name 0
    image.PutText(10016, "ABCDEFGHIJKLMNO");              // 15 characters
    // Sixteen characters fill the field from 10496 to 10511 and leave no room for a terminating
    // zero, so only the length limit can end the name.
    image.PutText(10000 + 31 * 16, "PQRSTUVWXYZ01234");  // 16, the last name field
    // A writer that ran past the field would add this Z to the last zone name. It must appear only
    // as 5A, its character code, on the line of its own key.
    image.bytes[10512] = 'Z';                             // time_zone_start_time follows it
    // A bar ends a name in the file, so one inside a name has to be dropped, or the names after it
    // would move up by one place on reading.
    image.PutText(9360, "North|East");                    // area_name 0
    const std::vector<std::string> lines = WrittenLines(image);
    // Two names, 29 empty ones and the last make 32.
    EXPECT_EQ(LineStarting(lines, "zone_name="),
              "zone_name=Front door|ABCDEFGHIJKLMNO|" + Repeat("|", 29) + "PQRSTUVWXYZ01234|");
    EXPECT_EQ(LineStarting(lines, "time_zone_start_time="), "time_zone_start_time=5A|" + Repeat("0|", 7));
    EXPECT_EQ(LineStarting(lines, "area_name="), "area_name=NorthEast||||");
}

TEST(ConfigWriter, SystemDateCarriesTheFirstFourBytesOnly) {
    CfgImage image;
    image.Put32(4388, 0x20261215);
    const std::string before = LineStarting(WrittenLines(image), "system_date=");
    // Fills the second half of the field with ones; the line must stay the same, since these four
    // bytes are not in the file.
    image.Put32(4392, 0xFFFFFFFF);
    EXPECT_EQ(before, "system_date=20261215");
    EXPECT_EQ(LineStarting(WrittenLines(image), "system_date="), before);
}

TEST(ConfigWriter, DeviceListLines) {
    ConfigDeviceLists lists = ZeroLists(0xFF);
    std::string text;
    WriteDeviceListLines(lists, text);
    // Ids are always six hexadecimal digits, but types are decimal and not padded: the same 0xFF
    // fill gives FFFFFF on one line and 255 on the other.
    EXPECT_EQ(text, "radio_zones_list=" + Repeat("000000|", 32) + "\r\n" +
                        "radio_outputs_list=" + Repeat("000000|", 16) + "\r\n" +
                        "radio_pendants_list=" + Repeat("000000|", 32) + "\r\n" +
                        "keypads_list=" + Repeat("FFFFFF|", 9) + "\r\n" +
                        "keypads_type=" + Repeat("255|", 9) + "\r\n");

    lists = ZeroLists(0);
    // The bytes of an id are written in stored order with two digits each, so the 0x03 keeps its
    // zero: 12AB03.
    lists.radioZones.ids[0] = {{0x12, 0xAB, 0x03}};
    // Fills the last of the 16 outputs, so the line shows that the list is written to its end.
    lists.radioOutputs.ids[15] = {{0xFE, 0x00, 0x0A}};
    lists.pendants.ids[1] = {{0x01, 0x02, 0x03}};
    lists.keypads.keypads[0].type = 3;
    lists.keypads.keypads[0].panelBytes1To3[0] = 0x77;  // not in the file
    lists.keypads.keypads[0].id = {{0xA1, 0xB2, 0xC3}};
    // WriteDeviceListLines appends, so the first result has to be removed before the second call.
    text.clear();
    WriteDeviceListLines(lists, text);
    const std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "radio_zones_list=12AB03|" + Repeat("000000|", 31));
    EXPECT_EQ(lines[1], "radio_outputs_list=" + Repeat("000000|", 15) + "FE000A|");
    EXPECT_EQ(lines[2], "radio_pendants_list=000000|010203|" + Repeat("000000|", 30));
    EXPECT_EQ(lines[3], "keypads_list=A1B2C3|" + Repeat("000000|", 8));
    EXPECT_EQ(lines[4], "keypads_type=3|" + Repeat("0|", 8));
}

// The image's lines come first and the five device-list lines are appended to the same text: 1074
// + 5 = 1079.
TEST(ConfigWriter, WholeFileHas1079LinesInTheirOrder) {
    std::string text;
    // The fill 0x5A leaves no zero byte in the image, so every name takes its full 16 bytes and
    // none ends early.
    WriteConfigFile(CfgImage(0x5A).bytes, text);
    WriteDeviceListLines(ZeroLists(0xFF), text);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 1079u);
    // rfind with position 0 looks only at the start of the line, so a result of 0 means that the
    // line begins with the key.
    EXPECT_EQ(lines[0].rfind("Keyswitch_assigned_to_Zone_32=", 0), 0u);
    EXPECT_EQ(lines[41].rfind("alt_flags_output_type=", 0), 0u);
    EXPECT_EQ(lines[1073].rfind("panel_title=", 0), 0u);
    EXPECT_EQ(lines[1074].rfind("radio_zones_list=", 0), 0u);
    EXPECT_EQ(lines[1078].rfind("keypads_type=", 0), 0u);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    // SplitCrLf has found 1079 pairs of CR LF. With the same number of single LF and CR
    // characters, none of either can stand alone inside a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1079);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1079);
}

}  // namespace
