/*
 * Turns the alarm and display words of BUS_BSTAT into the show bits of STAT, and answers whether
 * the area is quiet and whether an output may be muted. Tables name the words that belong
 * together, and the latch in LatchShowBits decides each show bit from the alarm, the display bit
 * and its own previous value. The zone flags and the quiet check depend on the keypad and area of
 * the current pass, so these must be set first. UpdateTroubleDisplayFlags and IsOutputAlarmMutable
 * both write Current_Output, so its value comes from whichever ran last.
 */
#include "halvoranlink/keypad/evaluation.h"

#include "halvoranlink/keypad/keypadaccess.h"

namespace halvoranlink::keypad {

namespace {

namespace bs = paneldata::bus_bstat;
namespace cf = paneldata::cfg;
namespace st = paneldata::stat;

// One show field with one bit per element, and the alarm and display fields it follows.
struct ShowField {
    uint32_t show;      // STAT
    uint32_t alarm;     // BUS_BSTAT
    uint32_t display;   // BUS_BSTAT
    uint32_t elements;  // one bit per element of the field
};

// Eight elements give 0xFF. Shifting a 32-bit value by 32 is undefined in C++, so a full word is
// handled apart.
constexpr uint32_t Elements(int count) { return count >= 32 ? ~0u : (1u << count) - 1; }

// A further trouble with one bit per keypad needs only a row here; UpdateTroubleDisplayFlags loops
// over the table.
constexpr ShowField kKeypadFields[] = {
    {st::Show_Keypad_Tamper, bs::Keypad_Tamper_Alarm, bs::Display_Keypad_Tamper, Elements(kKeypadCount)},
    {st::Show_Keypad_Battery_Low_Alarm, bs::Keypad_Battery_Low_Alarm, bs::Display_Keypad_Battery_Low_Alarm,
     Elements(kKeypadCount)},
};

constexpr ShowField kOutputFields[] = {
    {st::Show_Output_Tamper, bs::Output_Tamper_Alarm, bs::Display_Output_Tamper, Elements(kOutputCount)},
    {st::Show_Monitor_Output_Alarm, bs::Monitor_Output_Alarm, bs::Display_Output_Monitor,
     Elements(kOutputCount)},
    {st::Show_Output_Battery_Low_Alarm, bs::Output_Battery_Low_Alarm, bs::Display_Output_Battery_Low_Alarm,
     Elements(kOutputCount)},
};

constexpr ShowField kExtenderField = {st::Show_Extender_Tamper_Alarm, bs::Extender_Tamper_Alarm,
                                      bs::Display_Extender_Tamper, Elements(kExtenderCount)};
constexpr ShowField kPendantField = {st::Show_Pendant_Battery_Low_Alarm, bs::Pendant_Battery_Low_Alarm,
                                     bs::Display_Pendant_Battery_Low_Alarm, Elements(kUserCount)};
// A single-element field: its mask is 1, so only bit 0 is latched.
constexpr ShowField kModuleField = {st::Show_Module_Alarm, bs::Module_Alarm, bs::Display_Module_Alarm,
                                    Elements(1)};
constexpr ShowField kZoneField = {st::Show_Zone_Tamper, bs::Zone_Tamper_Alarm, bs::Display_Zone_Tamper,
                                  Elements(kZoneCount)};

// The eleven general troubles: bit n of the trouble words, shown at these STAT bits.
struct GeneralTrouble {
    uint32_t show;
    int showBit;
};

// The position of a row is its bit number in both trouble words: the phone line, in row 3, is read
// from bit 3 of each. Reordering rows or inserting one in the middle would show the wrong trouble.
constexpr GeneralTrouble kGeneralTroubles[] = {
    {st::Show_System_Panel_Low_Battery_Alarm, st::Show_System_Panel_Low_Battery_Alarm_Bit},
    {st::Show_Mains_Fail_Alarm, st::Show_Mains_Fail_Alarm_Bit},
    {st::Show_Fuse_Fail_Alarm, st::Show_Fuse_Fail_Alarm_Bit},
    {st::Show_Phone_Line_Alarm, st::Show_Phone_Line_Alarm_Bit},
    {st::Show_Ethernet_Line_Alarm, st::Show_Ethernet_Line_Alarm_Bit},
    {st::Show_GSM_Line_Alarm, st::Show_GSM_Line_Alarm_Bit},
    {st::Show_GPRS_Line_Alarm, st::Show_GPRS_Line_Alarm_Bit},
    {st::Show_Jamming_Alarm, st::Show_Jamming_Alarm_Bit},
    {st::Show_CAN_Bus_Alarm, st::Show_CAN_Bus_Alarm_Bit},
    {st::Show_SD_Card_Alarm, st::Show_SD_Card_Alarm_Bit},
    {st::Show_WiFi_Line_Alarm, st::Show_WiFi_Line_Alarm_Bit},
};

// The display latch, for the bits of mask at once (the 100 ms tick runs it for every element in
// each area): an alarm sets the show bit, neither alarm nor display clears it, the display bit
// alone keeps it as it is. The other bits stay.
[[gnu::hot]] void LatchShowBits(uint32_t showOffset, uint32_t mask, uint32_t alarm, uint32_t display) {
    const uint32_t shown = Stat(showOffset);
    // With shown 1011, mask 0111, alarm 0100 and display 0001 the result is 1101: bit 3 lies
    // outside the mask and stays, bit 2 is set by its alarm, bit 1 has neither and clears, bit 0
    // is held by its display bit. A display bit alone cannot turn on a show bit that was off.
    const uint32_t latched = (shown & ~mask) | (mask & (alarm | (shown & display)));
    // STAT is written only when a bit really changes.
    if (latched != shown)
        SetStat(showOffset, latched);
}

// For troubles whose show bit sits at another position than the alarm bit: both conditions are
// moved to the show bit's position before the shared latch runs.
void LatchShowBit(uint32_t showOffset, int showBit, bool alarm, bool display) {
    const uint32_t mask = 1u << showBit;
    LatchShowBits(showOffset, mask, alarm ? mask : 0, display ? mask : 0);
}

// The elements of mask (within the field's own).
[[gnu::hot]] void LatchField(const ShowField& field, uint32_t mask = ~0u) {
    // Limiting the mask to the field's elements keeps bits beyond the last element unchanged, even
    // with the default mask of all ones.
    LatchShowBits(field.show, mask & field.elements, Bus(field.alarm), Bus(field.display));
}

void UpdateZoneFlags() {
    // Only zones assigned to the current area are latched; the show bits of other zones keep their
    // value until a pass for their own area.
    LatchField(kZoneField, Cfg(cf::Zone_Assigned_to_Area + 4 * PassArea()));
    // Current_Zone is left one past the last zone, as after a finished loop over all of them; the
    // output, extender and module updates do the same.
    SetStat(st::Current_Zone, kZoneCount);
}

void UpdateOutputFlags() {
    for (const ShowField& field : kOutputFields) LatchField(field);
    SetStat(st::Current_Output, kOutputCount);
}

void UpdateGeneralTroubles() {
    // Both words are read once, so all the troubles of one run are judged from the same values.
    const uint32_t alarms = Bus(bs::Trouble_Alarms);
    const uint32_t display = Bus(bs::Display_Trouble_Alarms);
    int n = 0;
    for (const GeneralTrouble& trouble : kGeneralTroubles) {
        LatchShowBit(trouble.show, trouble.showBit, (alarms >> n & 1u) != 0, (display >> n & 1u) != 0);
        ++n;
    }
}

}  // namespace

[[gnu::hot]] void UpdateTroubleDisplayFlags() {
    // The panel tamper has no Display field of its own: once shown, it is held by the Panel_Tamper
    // bit.
    LatchShowBit(st::Show_Panel_Tamper, st::Show_Panel_Tamper_Bit,
                 BusBit(bs::System_Panel_Tamper_Alarm, bs::System_Panel_Tamper_Alarm_Bit),
                 BusBit(bs::Panel_Tamper, bs::Panel_Tamper_Bit));
    UpdateZoneFlags();
    for (const ShowField& field : kKeypadFields) LatchField(field);
    UpdateOutputFlags();
    LatchField(kExtenderField);
    SetStat(st::Current_Extender, kExtenderCount);
    LatchField(kPendantField);
    UpdateGeneralTroubles();
    LatchField(kModuleField);
    SetStat(st::Current_Module, 1);
}

[[gnu::hot]] bool IsKeypadAreaQuiet() {
    const uint32_t area = PassArea();
    // A keypad not assigned to the area skips the zone and area checks, but the panel tamper and
    // system alarms below still make it not quiet.
    if (CfgBit(cf::Keypad_Assigned_To_Area + 4 * area, PassKeypad())) {
        const uint32_t zones = Cfg(cf::Zone_Assigned_to_Area + 4 * area);
        // Tamper and 24-hour alarms are looked up per zone and count only for zones assigned to
        // this area.
        if ((zones & (Bus(bs::Zone_Tamper_Alarm) | Bus(bs::Zone_24H_Alarm))) != 0) return false;
        if (BusBit(bs::Area_in_zone_alarm, area) || BusBit(bs::Area_in_24H_zone_alarm, area)) return false;
    }
    if (BusBit(bs::System_Panel_Tamper_Alarm, bs::System_Panel_Tamper_Alarm_Bit)) return false;
    // Only these four bits of System_Alarms matter; others in the word do not disturb the quiet
    // state.
    constexpr uint32_t kSystemAlarms = 1u << bs::System_Fire_Alarm_Bit | 1u << bs::System_Medical_Alarm_Bit |
                                       1u << bs::System_Panic_Alarm_Bit |
                                       1u << bs::System_Code_Attempts_Alarm_Bit;
    return (Bus(bs::System_Alarms) & kSystemAlarms) == 0;
}

bool IsOutputAlarmMutable() {
    // An output must be in alarm and also have the mute option set. With outputs 1 and 4 in alarm
    // and the option on 4 and 5, only output 4 remains.
    const uint32_t candidates = Bus(bs::Output_in_Alarm) & Cfg(cf::Mute_for_10_sec_on_key_press_if_alarm);
    for (int output = 0; output < kOutputCount; ++output) {
        if (candidates >> output & 1u) {
            // The lowest matching output is recorded and the search stops, so further ones are not
            // reported by this call.
            SetStat(st::Current_Output, uint32_t(output));
            return true;
        }
    }
    SetStat(st::Current_Output, kOutputCount);
    return false;
}

}  // namespace halvoranlink::keypad
