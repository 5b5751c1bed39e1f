/*
 * Checks the factory configuration image, the reset of the panel state and the helpers that store
 * names in fixed-size fields. The image tests rebuild DefaultCfgImage before each case and then
 * read it by field offset. The state tests first fill the structures with patterns, so that a byte
 * the reset should have changed, or should have left alone, can be told apart. Both groups work on
 * the global buffers, so each fixture sets up what its tests rely on.
 */
#include "paneldata/defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "paneldata/crc.h"
#include "paneldata/defaultnames.h"
#include "paneldata/fieldtext.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace paneldata {

namespace {

uint32_t Word(uint32_t offset) { return Load32(DefaultCfgImage + offset); }
// Reads up to the first zero byte, so it relies on the field being terminated; an unterminated
// name would run on into the next field.
std::string Text(uint32_t offset) { return std::string(reinterpret_cast<const char*>(DefaultCfgImage + offset)); }

class DefaultImage : public ::testing::Test {
protected:
    // Rebuilding also points CurrentCfg at DefaultCfgImage, which the first test checks.
    void SetUp() override { ResetConfigToDefaults(); }
};

}  // namespace

TEST_F(DefaultImage, StoredCrcIsTheComputedOneAndTheMarkerIsInPlace) {
    EXPECT_EQ(CurrentCfg, DefaultCfgImage);
    EXPECT_EQ(Word(cfg::end_marker), 0xAAAA5555u);
    // The sum covers 10676 of the 10680 bytes and leaves out the last word of the image.
    EXPECT_EQ(Word(cfg::crc), CalcCrc32(kCfgCrc32Initial, kCfgCrc32Polynomial, DefaultCfgImage, 10676));
}

TEST_F(DefaultImage, TwoBuildsAreByteIdentical) {
    // The copy is needed because the second build overwrites the same buffer.
    std::vector<uint8_t> first(DefaultCfgImage, DefaultCfgImage + kCfgSize);
    std::memset(DefaultCfgImage, 0x5A, kCfgSize);  // whatever was there before must not matter
    ResetConfigToDefaults();
    EXPECT_EQ(std::memcmp(first.data(), DefaultCfgImage, kCfgSize), 0);
}

TEST_F(DefaultImage, NamesComeFromTheEnglishTextsAndFitTheirFields) {
    struct Case {
        uint32_t offset;
        uint32_t index;
        const char* name;
    };
    // Indexes count from 0 and the names from 1, so index 15 of the outputs reads "Output 16".
    const Case cases[] = {
        {cfg::user_name, 0, "User 1"},     {cfg::user_name, 31, "User 32"},  {cfg::zone_name, 0, "Zone 1"},
        {cfg::zone_name, 31, "Zone 32"},   {cfg::output_name, 15, "Output 16"}, {cfg::area_name, 3, "Area 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.offset + 16 * c.index), c.name);
    for (uint32_t base : {cfg::user_name, cfg::zone_name, cfg::output_name, cfg::area_name}) {
        const uint32_t count = base == cfg::output_name ? 16 : base == cfg::area_name ? 4 : 32;
        // Names take 16 bytes each, so byte 15 of every entry must be the terminator, whatever the
        // length of the name.
        for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(DefaultCfgImage[base + 16 * i + 15], 0) << base << ":" << i;
    }
}

TEST_F(DefaultImage, SampleOfTheFactoryValues) {
    struct Case {
        uint32_t offset;
        uint32_t value;
    };
    // Offsets are a field's base plus a row stride plus 4 bytes per word: control_menu rows are 36
    // bytes, or nine words, and pendant_buttons rows 128 bytes, or 32 words. Several pairs sit on
    // either side of a change in value, such as pendant button words 5 and 6 of row 3. The voice
    // message numbers grow by 0x101 per element, so zone index 31 gives 0x046A0000 + 0x1F1F =
    // 0x046A1F1F.
    const Case cases[] = {
        {cfg::alt_flags_zone_link + 4 * 29, 1},
        {cfg::alt_flags_zone_link + 4 * 30, 2},
        {cfg::alt_flags_zone_response_time + 4 * 31, 8},
        {cfg::alt_flags_channel_type + 4 * 2, 64},
        {cfg::alt_flags_channel_type + 4 * 7, 2},
        {cfg::Zone_alarm_assigned_to_output + 4 * 2, 0},
        {cfg::Zone_alarm_assigned_to_output + 4 * 4, 0xFFFFFFFF},
        {cfg::pendant_buttons + 128 * 3 + 4 * 5, 0},
        {cfg::pendant_buttons + 128 * 3 + 4 * 6, 18},
        {cfg::pendant_buttons + 128 * 4 + 4 * 31, 5},
        {cfg::control_menu + 36 * 0 + 4 * 0, 11},
        {cfg::control_menu + 36 * 11 + 4 * 0, 255},
        {cfg::control_menu + 36 * 9 + 4 * 7, 255},
        {cfg::control_menu + 36 * 10 + 4 * 7, 0},
        {cfg::control_menu + 36 * 0 + 4 * 8, 0},
        {cfg::function_buttons + 36 * 3 + 4 * 0, 11},
        {cfg::function_buttons + 36 * 3 + 4 * 7, 7},
        {cfg::account_number + 4 * (8 * 3 + 7), 0x3039},
        {cfg::account_number + 4 * (8 * 3 + 5), 0},
        {cfg::zone_alarm_voice_message_number + 4 * 31, 0x046A0000 + 0x101 * 31},
        {cfg::area_disarmed_voice_message_number + 4 * 3, 0x05780054 + 0x303},
        {cfg::password_prompt_and_hash_voice_message_number, 0x2330005F},
        {cfg::output_off_control_code + 4 * 15, 216},
        {cfg::area_stay_remote_control_code + 4 * 3, 54},
        {cfg::option_flags_0, 0x80633D2E},
        {cfg::option_flags_1, 0xC},
        {cfg::user_code, 0xFFFF5081},
        {cfg::user_code + 4, 0xFFFFFFFF},
        {cfg::installer_code, 0xFF739164},
        {cfg::remote_access_password, 0},
        {cfg::Zone_Assigned_to_Area + 4 * 2, 0x80000000},
        {cfg::Radio_Supervise_Alarm_Beeps_Keypad + 4 * 7, 0},
        {cfg::Radio_Supervise_Alarm_Beeps_Keypad + 4 * 8, 0xFFFFFFFF},
        {cfg::Active_Channel, 0x7F},
        {cfg::time_zone_password + 4 * 7, 0xFFFFFFFF},
        {cfg::output_reset_time + 4 * 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Word(c.offset), c.value) << "offset " << c.offset;
    EXPECT_EQ(Text(cfg::gsm_apn), "internet");
    EXPECT_EQ(Text(cfg::panel_title), "Halvoran");
    EXPECT_EQ(Text(cfg::remote_access_server_address), kCloudHostName);
    // Entries are 50 bytes apart; entry 6 holds the host name while entry 5 before it stays empty.
    EXPECT_EQ(Text(cfg::phone_number_or_server_address + 6 * 50), kCloudHostName);
    EXPECT_EQ(Text(cfg::phone_number_or_server_address + 5 * 50), "");
    // Compared as raw bytes, so the test fixes the byte order within the 8-byte entry as well as
    // its value.
    const uint8_t tag[8] = {0xE0, 0x02, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(DefaultCfgImage + cfg::access_tag_id + 8 * 17, tag, 8), 0);
}

TEST_F(DefaultImage, OptionFlagWordHoldsTheNamedBits) {
    // Builds the word from the bit names, where the sample test above has it as a number.
    // 0x80633D2E has fourteen bits set, one for each name in the list.
    uint32_t expected = 0;
    for (int bit : {cfg::Keyswitch_assigned_to_Zone_32_Bit, cfg::Keyswitch_can_Arm_Bit, cfg::Keyswitch_can_Disarm_Bit,
                    cfg::Keyswitch_is_Momentary_Bit, cfg::Enable_Direct_Remote_Access_Bit,
                    cfg::Hold_line_open_following_Voice_report_for_DTMF_control_Bit, cfg::PSTN_Enabled_Bit,
                    cfg::Answering_System_Defeat_Bit, cfg::Use_Hash_for_Confirmation_Bit, cfg::Ethernet_Enabled_Bit,
                    cfg::DHCP_Enabled_Bit, cfg::Direct_access_to_program_mode_for_installer_code_Bit,
                    cfg::Voice_Guide_Bit, cfg::Keypad_locks_for_90_sec_after_10_code_attemts_Bit})
        expected |= 1u << bit;
    EXPECT_EQ(Word(cfg::option_flags_0), expected);
}

TEST(DefaultNames, OtherLanguagesAndBadLanguages) {
    // The filler is not zero, so the checks below can tell a cleared byte from one that was never
    // written.
    std::vector<uint8_t> image(kCfgSize, 0xEE);
    WriteDefaultNames(image.data(), 14);
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[cfg::area_name + 16]), "Area 2");
    // A language number outside the tables yields empty texts, so the earlier "Area 2" has to be
    // replaced by an empty name and not left behind.
    WriteDefaultNames(image.data(), 99);
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[cfg::area_name + 16]), "");
    EXPECT_EQ(image[cfg::area_name + 16 + 15], 0);
    EXPECT_EQ(image[cfg::area_name - 1], 0xEE) << "wrote outside the name fields";
}

// Gives every structure a known pattern before the reset runs. STAT, KSTAT and BUS_BSTAT get 0xA5
// so that a zero or an idle value found later must come from the reset, while LOG and the event
// structures get patterns that must survive it.
class StateReset : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(STAT, 0xA5, kStatSize);
        std::memset(KSTAT, 0xA5, kKstatSize);
        std::memset(BUS_BSTAT, 0xA5, kBusBstatSize);
        std::memset(LOG, 0x3C, kLogSize);
        std::memset(LSTAT, 0, kLstatSize);
        // Numbers from 6 up are the event structures, working and incoming copies alike.
        for (int n = 6; n < kStructCount; ++n) std::memset(StructBuffer(n), 0x11, StructSize(n));
        // 7 differs from the link value 1 that the reset writes, so changed and kept zones can be
        // told apart.
        for (uint32_t z = 0; z < 32; ++z) Store32(CFG + cfg::alt_flags_zone_link + 4 * z, 7);
        // Starts on the other image, so that the switch back to CFG is visible.
        CurrentCfg = DefaultCfgImage;
    }
};

TEST_F(StateReset, IdleStateOfAPanelJustReached) {
    // Must be set before the reset, which carries this number over into KSTAT.
    Store32(LSTAT + lstat::This_Keypad_Number, 8);
    ResetPanelStates();
    EXPECT_EQ(CurrentCfg, CFG);
    EXPECT_EQ(Load32(STAT + stat::Command_Channel), 30u);
    EXPECT_EQ(Load32(KSTAT + kstat::This_Keypad), 8u);
    EXPECT_EQ(Load32(STAT + stat::Display_Time_Countdown), 0u);
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(Load32(KSTAT + kstat::Keypad_Mode + 4 * k), 1u) << k;
    EXPECT_EQ(Load32(KSTAT + kstat::Menu_Mode), 1u);
    for (uint32_t a = 0; a < 4; ++a) EXPECT_EQ(Load32(BUS_BSTAT + bus_bstat::Area_State + 4 * a), 2u) << a;
    EXPECT_EQ(Load32(BUS_BSTAT + bus_bstat::Remote_State), 1u);
    EXPECT_EQ(Load32(BUS_BSTAT + bus_bstat::System_Flags), 1u << 6);
    EXPECT_EQ(Load32(STAT + stat::RadioZonesConfig), 0u);
    EXPECT_EQ(Load32(CFG + cfg::alt_flags_zone_link + 4 * 29), 1u);
    // Index 29 was reset to 1 just above and index 30 still holds the 7 from the fixture, so the
    // boundary lies between them.
    EXPECT_EQ(Load32(CFG + cfg::alt_flags_zone_link + 4 * 30), 7u) << "zones 30 and 31 keep their link";
}

TEST_F(StateReset, LeavesLocalSettingsLogAndEventsAlone) {
    Store32(LSTAT + lstat::This_Keypad_Number, 8);
    LSTAT[12] = 0x34;
    ResetPanelStates();
    EXPECT_EQ(Load32(LSTAT + lstat::This_Keypad_Number), 8u);
    EXPECT_EQ(LSTAT[12], 0x34);
    // ASSERT stops at the first changed byte; EXPECT could report up to 1472 failures.
    for (uint32_t i = 0; i < kLogSize; ++i) ASSERT_EQ(LOG[i], 0x3C) << i;
    for (int n = 6; n < kStructCount; ++n)
        for (uint32_t i = 0; i < StructSize(n); ++i) ASSERT_EQ(StructBuffer(n)[i], 0x11) << n << ":" << i;
}

TEST_F(StateReset, KeypadWithoutANumber) {
    // 255 stands for a keypad that has no number yet. It is still copied to KSTAT, but the display
    // countdown then starts at 6, where keypad 8 gets 0.
    Store32(LSTAT + lstat::This_Keypad_Number, 255);
    ResetPanelStates();
    EXPECT_EQ(Load32(KSTAT + kstat::This_Keypad), 255u);
    EXPECT_EQ(Load32(STAT + stat::Display_Time_Countdown), 6u);
    EXPECT_EQ(Load32(STAT + stat::Command_Channel), 30u);
}

TEST(FieldText, TextsAreCutToTheFieldAndTerminated) {
    const struct {
        const char* text;
        // A 16-byte field keeps 15 characters: the 15-digit text fits whole and the 16-digit one
        // loses its last digit. A null text is stored like an empty one.
        const char* stored;
    } cases[] = {{"Kitchen", "Kitchen"},
                 {"123456789012345", "123456789012345"},
                 {"1234567890123456", "123456789012345"},
                 {"A name far longer than sixteen bytes", "A name far long"},
                 {"", ""},
                 {nullptr, ""}};
    for (const auto& c : cases) {
        // The seventeenth byte is a guard that must keep its 0xEE.
        uint8_t field[17];
        std::memset(field, 0xEE, sizeof field);
        StoreFieldText(field, 16, c.text);
        EXPECT_STREQ(reinterpret_cast<const char*>(field), c.stored);
        // Zeros are required up to the end of the field and not just after the text, so no old
        // bytes remain behind a short name.
        for (size_t i = std::strlen(c.stored); i < 16; ++i) EXPECT_EQ(field[i], 0) << i;
        EXPECT_EQ(field[16], 0xEE) << "wrote past the field";
    }
}

}  // namespace paneldata
