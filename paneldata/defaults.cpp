/*
 * Builds the factory configuration and resets the running panel state. The Set functions write
 * fixed values through CurrentCfg, so the image they fill is whichever one that pointer names at
 * the time. ResetConfigToDefaults points it at DefaultCfgImage, clears the image, runs the Set
 * functions in order and finishes with the CRC over the result. ResetPanelStates instead points
 * CurrentCfg at CFG, clears the three status structures and sets their starting modes. Both leave
 * CurrentCfg changed, so code that runs after them works on the image they selected.
 */
#include "paneldata/defaults.h"

#include <cstring>
#include <string_view>

#include "paneldata/crc.h"
#include "paneldata/defaultnames.h"
#include "paneldata/fieldtext.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

#ifndef PANELDATA_CLOUD_HOST
#error "PANELDATA_CLOUD_HOST is set by the build (CMake cache variable PANELDATA_CLOUD_HOST)"
#endif
#ifndef PANELDATA_FACTORY_USER_CODE
#error "PANELDATA_FACTORY_USER_CODE is set by the build"
#endif
#ifndef PANELDATA_FACTORY_INSTALLER_CODE
#error "PANELDATA_FACTORY_INSTALLER_CODE is set by the build"
#endif

namespace paneldata {

const char* const kCloudHostName = PANELDATA_CLOUD_HOST;

namespace {

// The host fills 50-byte text fields and keeps their terminating zero.
static_assert(std::string_view(PANELDATA_CLOUD_HOST).size() <= 49, "cloud host name too long");

// Packed decimal digits, four bits each, last digit lowest, every nibble above them F.
constexpr bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // Eight digits of four bits fill the 32-bit word; a ninth would push the first one out.
    return !s.empty() && s.size() <= 8;
}
constexpr uint32_t PackDigits(std::string_view s) {
    // Starting from all ones leaves F above the digits, which keeps leading zeros distinct: "12"
    // packs to 0xFFFFFF12 and "0012" to 0xFFFF0012. A code without digits stays 0xFFFFFFFF.
    uint32_t code = 0xFFFFFFFFu;
    for (char c : s) code = (code << 4) | uint32_t(c - '0');
    return code;
}
static_assert(AllDigits(PANELDATA_FACTORY_USER_CODE), "factory user code must be 1 to 8 digits");
static_assert(std::string_view(PANELDATA_FACTORY_INSTALLER_CODE).size() == 6 &&
                  AllDigits(PANELDATA_FACTORY_INSTALLER_CODE),
              "factory installer code must be six digits");
static_assert(PackDigits("5081") == 0xFFFF5081u && PackDigits("739164") == 0xFF739164u);

constexpr uint32_t kFactoryUserCode = PackDigits(PANELDATA_FACTORY_USER_CODE);
constexpr uint32_t kFactoryInstallerCode = PackDigits(PANELDATA_FACTORY_INSTALLER_CODE);
constexpr uint32_t kAll = 0xFFFFFFFFu;

void Put(uint32_t offset, uint32_t value) { Store32(CurrentCfg + offset, value); }

// count words from offset, stride bytes apart.
void Fill(uint32_t offset, uint32_t count, uint32_t value, uint32_t stride = 4) {
    for (uint32_t i = 0; i < count; ++i) Put(offset + i * stride, value);
}

void PutEach(std::initializer_list<uint32_t> offsets, uint32_t value) {
    for (uint32_t offset : offsets) Put(offset, value);
}

// The same value in rows 0, 1, 3 and 4 of each of a list of per-output tables.
void PutOutputs0134(std::initializer_list<uint32_t> tables, uint32_t value) {
    // Row 2 is left out on purpose of the value written here and stays at 0 in these tables;
    // SetOutputDefaults uses that row for the arming indications.
    for (uint32_t t : tables)
        for (uint32_t row : {0u, 1u, 3u, 4u}) Put(t + 4 * row, value);
}

void PutText(uint32_t offset, uint32_t size, const char* text) { StoreFieldText(CurrentCfg + offset, size, text); }

// The value an empty hook gives for the default remote-access password: none.
uint32_t DefaultRemoteAccessPassword() { return 0; }

void SetUserDefaults() {
    using namespace cfg;
    // These words get all 32 bits, while the next group gets bit 0 alone.
    PutEach({User_code_can_arm, User_code_can_disarm, User_code_can_disarm_stay, User_can_change_his_code,
             Keypad_User, User_can_view_memory, Access_tag_can_arm, Access_tag_can_disarm},
            kAll);
    PutEach({Remote_Control_User, User_can_change_all_codes, User_can_allow_access_to_installer_mode,
             User_can_change_phone_or_address, User_can_change_the_clock, User_can_learn_radio_devices},
            0x1);
    PutOutputs0134({Pendant_Panic_Alarm_to_Output, Zone_alarm_assigned_to_output, Zone_stay_alarm_assigned_to_output,
                    Zone_24_hour_alarm_assigned_to_output, Zone_tamper_assigned_to_output},
                   kAll);
    // The first user gets the factory code and the rest all ones, the packed form of no code. A
    // plain 0 would not mark them empty. The fill starts one word later and is one shorter, so it
    // neither overwrites the first code nor runs past the table.
    Put(user_code, kFactoryUserCode);
    Fill(user_code + 4, user_code_Count - 1, kAll);
    Put(User_Assigned_To_Area, kAll);
    Fill(User_can_operate_at_keypad, User_can_operate_at_keypad_Count, kAll);
}

void SetOutputDefaults() {
    using namespace cfg;
    // The alt_flags words hold one set bit naming the chosen alternative, here 1, elsewhere 2, 4,
    // 8, 32 or 64. The cleared image has no bit set, so each needs a value of its own.
    Fill(alt_flags_output_type, alt_flags_output_type_Count, 1);
    Put(Output_Disable_During_Disarm, 0xFFFF);
    // 0x1B is binary 11011, bits 0, 1, 3 and 4: the same outputs as the rows of PutOutputs0134,
    // here as a mask in one word.
    PutEach({Output_tamper_alarm_to_Output, System_Tamper_to_Output, Walk_Test_Pulse_to_Output}, 0x1B);
    Fill(output_pulse_time, output_pulse_time_Count, 20);
    Fill(output_chime_time, output_chime_time_Count, 20);
    Fill(output_reset_time, 2, 240);
    // Row 2 is the output the alarm tables skip, so arming signals and alarms start on separate
    // outputs.
    for (uint32_t t : {Arm_Indication_to_Output, Stay_Arm_Indication_to_Output, Pendant_Tag_Arm_Beep_to_Output,
                       Pendant_Tag_Stay_Arm_Beep_to_Output})
        Put(t + 4 * 2, 0xF);
    // 0x1FF sets bits 0 to 8, one for each of the keypad numbers 0 to 8.
    PutOutputs0134({Keypad_Panic_Alarm_to_Output, Keypad_Fire_Alarm_to_Output, Keypad_Medical_Alarm_to_Output},
                   0x1FF);
    Put(Keypad_Tamper_Alarm_to_Output + 4 * 1, 0x1FF);
    // The 16 outputs get the codes 101 to 116 for on and 201 to 216 for off, so the two ranges
    // cannot meet.
    for (uint32_t o = 0; o < 16; ++o) {
        Put(output_on_control_code + 4 * o, 101 + o);
        Put(output_off_control_code + 4 * o, 201 + o);
    }
}

void SetKeypadDefaults() {
    using namespace cfg;
    PutEach({System_Tamper_Alarm_Beeps_Keypad_Buzzer, Panic_Alarm_Beeps_Keypad_Buzzer, Fire_Alarm_Beeps_Keypad_Buzzer,
             Medical_Alarm_Beeps_Keypad_Buzzer, Wrong_Code_Beeps_Keypad_Buzzer, Keypad_Tamper_Beeps_Keypad_Buzzer,
             Output_Tamper_Beeps_Keypad_Buzzer, Beeps_Enabled},
            0x1FF);
    Fill(Armed_Exit_Delay_Beeps_to_Keypad, Armed_Exit_Delay_Beeps_to_Keypad_Count, 0xF);
    Fill(Keypad_Assigned_To_Area, Keypad_Assigned_To_Area_Count, 0x1FF);
    Fill(Keypad_is_linked_to_Output, Keypad_is_linked_to_Output_Count, 0x1FF);
    // Nine rows, one per keypad number 0 to 8, each with all 32 bits set. The two tables after the
    // loop get row 8 alone.
    for (uint32_t t : {Armed_Zone_Alarm_Beeps_to_Keypad, Stay_Mode_Zone_Alarm_Beeps_Keypad,
                       Zone_24_hour_alarm_beeps_to_keypad, Chime_Zone_Alarm_Beeps_Keypad, Zone_Tamper_Alarm_Beeps_Keypad,
                       Armed_zone_entry_delay_beeps_to_keypad})
        Fill(t, 9, kAll);
    Put(Radio_Supervise_Alarm_Beeps_Keypad + 4 * 8, kAll);
    Put(Zone_Sensor_watch_Alarm_Beeps_Keypad + 4 * 8, kAll);
    Fill(chime_alarm_beep_time, chime_alarm_beep_time_Count, 10);
}

void SetZoneAndAreaDefaults() {
    using namespace cfg;
    Fill(alt_flags_working_mode, alt_flags_working_mode_Count, 1);
    Fill(alt_flags_zone_response_time, alt_flags_zone_response_time_Count, 8);
    PutEach({Stay_Mode_Zone, Exit_Delay_Zone, Manually_Bypassed_Zone, Zone_Sends_Reports}, kAll);
    Put(Low_Security_Zone, 0x3);
    Put(Handover_Zone, 0x2);
    Fill(armed_zone_entry_delay_time, 2, 20);
    Fill(stay_mode_entry_delay_time, 2, 20);
    // The first area takes all 32 zones. The three words after it get bit 31 alone, so those areas
    // start with just the last zone.
    Put(Zone_Assigned_to_Area, kAll);
    Fill(Zone_Assigned_to_Area + 4, 3, 0x80000000u);
    Fill(exit_delay_time, exit_delay_time_Count, 60);
    Fill(stay_exit_delay_time, stay_exit_delay_time_Count, 60);
    // Each area has three codes that differ in the tens: the first gets 41, 51 and 61, the fourth
    // 44, 54 and 64.
    for (uint32_t a = 0; a < 4; ++a) {
        Put(area_arm_remote_control_code + 4 * a, 41 + a);
        Put(area_stay_remote_control_code + 4 * a, 51 + a);
        Put(area_disarm_remote_control_code + 4 * a, 61 + a);
    }
    // These tables are empty as all ones, not as the 0 the clearing left. For time_zone_password
    // this is the same no-code value as in user_code, and the code checks of the values page rely
    // on it.
    Fill(holiday, holiday_Count, kAll);
    Fill(time_zone_start_time, time_zone_start_time_Count, kAll);
    Fill(time_zone_end_time, time_zone_end_time_Count, kAll);
    Fill(time_zone_password, time_zone_password_Count, kAll);
    Put(Time_Zone_Assigned_to_Area, 0xFF);
}

void SetReportDefaults() {
    using namespace cfg;
    // Channels 6 and 7 report to the cloud host; SetChannelDefaults later gives these two their
    // own channel types.
    PutText(phone_number_or_server_address + 6 * phone_number_or_server_address_Stride,
            phone_number_or_server_address_Stride, kCloudHostName);
    PutText(phone_number_or_server_address + 7 * phone_number_or_server_address_Stride,
            phone_number_or_server_address_Stride, kCloudHostName);
    Put(failed_channel_restore_time, 3);
    // The table has four rows of eight channels, and this fills columns 6 and 7 of each. Row 1
    // starts at word 8 * 1 + 6 = 14, so words 14 and 15 are set.
    for (uint32_t row = 0; row < 4; ++row) Fill(account_number + 4 * (8 * row + 6), 2, 0x3039);
    // The report masks have one bit per channel. 0xFF selects all eight, 0xF3 leaves out channels
    // 2 and 3, 0xFC leaves out 0 and 1, and 0xC0 keeps just 6 and 7, the two with the cloud host.
    PutEach({Report_System_Battery_Low, Report_System_Tamper, Report_Keypad_Tamper, Report_Zone_Tamper,
             Report_Duress_Alarm, Report_Panic_Alarm, Report_Manual_Fire_Alarm, Report_Manual_Medical_Alarm,
             Report_Stay_Mode_Zone_Alarms},
            0xFF);
    PutEach({Report_Mains_Failure, Report_Communication_Fail, Report_Zone_Bypasses, Report_Arm_Disarm,
             Report_Zone_Restores, Report_Delinquent, Report_Fuse_Failure, Report_Radio_Battery_Low,
             Report_Supervised_Radio_Alarm, Report_Zone_Sensor_watch_Alarm, Report_Comm_Interference_Detected},
            0xF3);
    Put(Report_Latchkey_Disarm, 0xFC);
    PutEach({Report_Stay_Mode_Arm_Disarm, Report_Access_to_Program_Mode, Report_Output_Fail, Report_Test_Connections,
             Report_output_changed, Report_Peripheral_Tamper, Report_Zone_Confirmed_Alarm},
            0xC0);
    Put(max_report_count, 10);
}

void SetCommunicationDefaults() {
    using namespace cfg;
    PutText(remote_access_server_address, 50, kCloudHostName);
    Put(remote_access_server_port, 4701);
    Put(server_registration_time, 1);
    Put(auto_answer_ring_count, 10);
    Put(tcp_remote_port, 3064);
    Put(tcp_receiver_port, 4700);
    Put(microphone_control_code, 33);
    Put(speaker_control_code, 99);
    Put(system_arm_remote_control_code, 5555);
    Put(system_stay_remote_control_code, 6666);
    Put(system_disarm_remote_control_code, 7777);
}

// Voice message words: message number << 16, element << 8, slot.
void SetVoiceDefaults() {
    using namespace cfg;
    // Adding 0x101 * i raises the element and the slot together: zone index 3 gives 0x046A0303.
    // The largest index, 31, adds 0x1F1F, so nothing carries into the message number.
    for (uint32_t i = 0; i < 32; ++i) Put(zone_alarm_voice_message_number + 4 * i, 0x046A0000u + 0x101 * i);
    for (uint32_t i = 0; i < 16; ++i) {
        // Slots must not overlap between tables. The zones use 0x00 to 0x1F, output on 0x2C to
        // 0x3B, output off 0x3C to 0x4B and the three area tables 0x4C to 0x57.
        Put(output_on_voice_message_number + 4 * i, 0x0FA1002Cu + 0x101 * i);
        Put(output_off_voice_message_number + 4 * i, 0x1F41003Cu + 0x101 * i);
    }
    for (uint32_t a = 0; a < 4; ++a) {
        Put(area_armed_voice_message_number + 4 * a, 0x0D48004Cu + 0x101 * a);
        Put(area_stay_armed_voice_message_number + 4 * a, 0x0D700050u + 0x101 * a);
        Put(area_disarmed_voice_message_number + 4 * a, 0x05780054u + 0x101 * a);
    }
    // The single messages fill the remaining slots, 0x20 to 0x2B and 0x58 to 0x5F, with element 0.
    // Together with the tables above, slots 0 to 0x5F are each used once.
    const struct {
        uint32_t offset, value;
    } singles[] = {
        {panic_alarm_voice_message_number, 0x04600020},         {fire_alarm_voice_message_number, 0x04560021},
        {medical_alarm_voice_message_number, 0x044C0022},       {mains_failure_voice_message_number, 0x05150023},
        {mains_restore_voice_message_number, 0x0CE50024},       {battery_low_voice_message_number, 0x05160025},
        {zone_battery_low_voice_message_number, 0x05680026},    {tamper_alarm_voice_message_number, 0x04710027},
        {zone_tamper_alarm_voice_message_number, 0x05670028},   {duress_alarm_voice_message_number, 0x04610029},
        {manual_test_initiated_voice_message_number, 0x0641002A}, {latchkey_disarm_voice_message_number, 0x1F43002B},
        {welcome_prompt_voice_message_number, 0x23290058},      {password_prompt_voice_message_number, 0x232A0059},
        {user_password_prompt_voice_message_number, 0x232B005A}, {password_error_voice_message_number, 0x232C005B},
        {enter_command_voice_message_number, 0x232D005C},       {command_error_voice_message_number, 0x232E005D},
        {command_confirmed_voice_message_number, 0x232F005E},   {password_prompt_and_hash_voice_message_number, 0x2330005F},
    };
    for (const auto& s : singles) Put(s.offset, s.value);
}

void SetSystemDefaults() {
    using namespace cfg;
    Put(alt_flags_date_format, 1);
    Put(alt_flags_voice_mail_at_disarm, 1);
    Put(radio_zone_supervised_time, 60);
    Put(two_trigger_time, 20);
    Put(mains_fail_reporting_delay, 300);
    // SetChannelDefaults later adds three bits to this word, so this plain store has to run first.
    Put(option_flags_0, 0x80633D2Eu);
    Put(option_flags_1, 0xC);
    Put(installer_code, kFactoryInstallerCode);
    Put(buzzer_reset_time, 1);
    PutText(panel_title, panel_title_Size, "Halvoran");
}

// Steps 3 to 7 of the default image: per-element tables the plain defaults leave at 0.
void SetElementTables() {
    using namespace cfg;
    static const uint8_t kTagId[8] = {0xE0, 0x02, 0, 0, 0, 0, 0, 0};
    static const uint32_t kButtonRows[5] = {2, 1, 3, 18, 5};
    for (uint32_t u = 0; u < 32; ++u) {
        // Row 3 is skipped for the first six users, whose word there stays 0 from the clearing;
        // from index 6 on it gets 18.
        for (uint32_t row = 0; row < 5; ++row)
            if (row != 3 || u >= 6) Put(pendant_buttons + pendant_buttons_Stride * row + 4 * u, kButtonRows[row]);
        std::memcpy(CurrentCfg + access_tag_id + access_tag_id_Stride * u, kTagId, sizeof kTagId);
    }
    Fill(alt_flags_extender_type, alt_flags_extender_type_Count, 1);
    // Zones 0 to 29 get link type 1, and the last two, 30 and 31, get 2.
    Fill(alt_flags_zone_link, 30, 1);
    Fill(alt_flags_zone_link + 4 * 30, 2, 2);
    WriteDefaultNames(CurrentCfg, kDefaultNamesLanguage);
    static const uint32_t kMenu0[12] = {11, 0, 1, 2, 3, 9, 4, 12, 14, 13, 255, 255};
    static const uint32_t kMenu[10] = {0, 1, 2, 3, 13, 7, 4, 9, 11, 255};
    static const uint32_t kButtons0[4] = {0, 1, 2, 11};
    static const uint32_t kButtons[4] = {0, 2, 11, 7};
    // The tables are stored by row: k picks the column, and one column is a complete menu. Column
    // 0 has its own lists and the other seven share one.
    for (uint32_t k = 0; k < 8; ++k) {
        for (uint32_t row = 0; row < 12; ++row) {
            // kMenu has ten entries for twelve rows. The row test stops a read past its end and
            // writes 0 in rows 10 and 11.
            const uint32_t value = k == 0 ? kMenu0[row] : (row < 10 ? kMenu[row] : 0);
            Put(control_menu + control_menu_Stride * row + 4 * k, value);
        }
        for (uint32_t row = 0; row < 4; ++row)
            Put(function_buttons + function_buttons_Stride * row + 4 * k, k == 0 ? kButtons0[row] : kButtons[row]);
    }
}

void SetChannelDefaults() {
    using namespace cfg;
    static const uint32_t kChannelTypes[8] = {4, 4, 64, 64, 32, 32, 1, 2};
    for (uint32_t c = 0; c < 8; ++c) Put(alt_flags_channel_type + 4 * c, kChannelTypes[c]);
    // The word is read back and extended, which keeps the flags SetSystemDefaults stored.
    Put(option_flags_0, Load32(CurrentCfg + option_flags_0) | 1u << PSTN_Enabled_Bit | 1u << Ethernet_Enabled_Bit |
                            1u << Enable_Direct_Remote_Access_Bit);
    // 0x7F sets bits 0 to 6, so channel 7 starts inactive although its address and type are filled
    // in.
    Put(Active_Channel, 0x7F);
    PutText(gsm_apn, gsm_apn_Size, "internet");
}

}  // namespace

// Writes just the words that differ from 0 and clears nothing, so CurrentCfg must already point at
// a zeroed image; otherwise old values would remain between the defaults.
void SetDefaultConfiguration() {
    SetSystemDefaults();
    SetUserDefaults();
    SetOutputDefaults();
    SetKeypadDefaults();
    SetZoneAndAreaDefaults();
    SetReportDefaults();
    SetCommunicationDefaults();
    SetVoiceDefaults();
}

void ResetConfigToDefaults() {
    // The pointer has to move first, because Put and PutText write wherever it points; left alone,
    // the defaults would overwrite the configuration in use.
    CurrentCfg = DefaultCfgImage;
    std::memset(DefaultCfgImage, 0, kCfgSize);
    Store32(DefaultCfgImage + cfg::end_marker, kCfgEndMarker);
    SetDefaultConfiguration();
    SetElementTables();
    Put(cfg::remote_access_password, DefaultRemoteAccessPassword());
    SetChannelDefaults();
    // The CRC comes last, since a later change to a covered byte would make it wrong. It covers
    // the first 10676 bytes and is stored outside them, so it does not enter its own sum.
    Store32(DefaultCfgImage + cfg::crc, CalcCrc32(DefaultCfgImage, kCfgCrcCoveredBytes));
}

void OnPanelStateReset(uint16_t) {}

void OnPanelStateResetDone() {}

// LSTAT is not cleared, because the reset value and the number of this keypad are read from it
// after the other structures are zeroed. In CFG just the first 30 zone links are rewritten.
void ResetPanelStates() {
    CurrentCfg = CFG;
    std::memset(STAT, 0, kStatSize);
    std::memset(KSTAT, 0, kKstatSize);
    std::memset(BUS_BSTAT, 0, kBusBstatSize);
    Store32(BUS_BSTAT + bus_bstat::Remote_State, 1u << bus_bstat::None_Remote_Bit);
    OnPanelStateReset(Load16(LSTAT + lstat::State_Reset_Value));
    Store32(STAT + stat::Command_Channel, 30);
    const uint32_t thisKeypad = Load32(LSTAT + lstat::This_Keypad_Number);
    Store32(KSTAT + kstat::This_Keypad, thisKeypad);
    if (thisKeypad == 255) Store32(STAT + stat::Display_Time_Countdown, 6);
    for (uint32_t k = 0; k < kstat::Keypad_Mode_Count; ++k) {
        // The loops also store their index in STAT as the current keypad, zone or area, so each of
        // these ends on the last index unless something sets it afterwards.
        Store32(STAT + stat::Current_Keypad, k);
        Store32(KSTAT + kstat::Keypad_Mode + 4 * k, 1u << kstat::Guard_Mode_Bit);
    }
    Store32(KSTAT + kstat::Menu_Mode, 1u << kstat::Work_Mode_Bit);
    for (uint32_t z = 0; z < 30; ++z) {
        Store32(STAT + stat::Current_Zone, z);
        Store32(CFG + cfg::alt_flags_zone_link + 4 * z, 1);
    }
    // The OR adds the chime bit and keeps any flag set since the clearing.
    Store32(BUS_BSTAT + bus_bstat::System_Flags,
            Load32(BUS_BSTAT + bus_bstat::System_Flags) | 1u << bus_bstat::Chime_is_On_Bit);
    // Brings Current_Keypad back from the end of the loop to this keypad. The limit also keeps the
    // number 255 from becoming an index: 4 * 255 would write 1020 bytes beyond the start of
    // Keypad_Mode.
    if (thisKeypad <= 8) {
        Store32(STAT + stat::Current_Keypad, thisKeypad);
        Store32(KSTAT + kstat::Keypad_Mode + 4 * thisKeypad, 1u << kstat::Guard_Mode_Bit);
    }
    for (uint32_t a = 0; a < bus_bstat::Area_State_Count; ++a) {
        Store32(STAT + stat::Current_Area, a);
        Store32(BUS_BSTAT + bus_bstat::Area_State + 4 * a, 1u << bus_bstat::Area_is_Disarmed_Bit);
    }
    OnPanelStateResetDone();
}

}  // namespace paneldata
