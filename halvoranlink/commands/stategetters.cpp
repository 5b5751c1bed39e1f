// The state getters: one word of flags per element, from the show flags and states of the
// mirror that the keypad logic and the receive thread keep current. They read the mirror under
// the model lock, so a state word is never seen half-written by a frame or a pass.

#include <cstdint>
#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace bb = paneldata::bus_bstat;
namespace st = paneldata::stat;

// One flag of an element's state word: the element's bit of a per-element bit array (bit n of
// word n / 32), or that bit being clear.
struct ElementFlag {
    int structure;
    // Byte offset of the array's first word within the structure; ElementBit adds the element's
    // own word to it.
    uint32_t field;
    int flag;
    // True for a bit whose absence is what gets reported: the flag is then raised while the bit is
    // 0.
    bool whenClear = false;
};

// The rows draw on three structures, and their order is free because the flags are ORed together.
// The last row is inverted, so a zone whose Zone_is_Active bit is clear reports 0x200 even when
// nothing else is set.
constexpr ElementFlag kZoneFlags[] = {
    {bb::kNo, bb::Display_Open_Zone, 0x1},
    {st::kNo, st::Show_Zone_Tamper, 0x2},
    {bb::kNo, bb::Sensor_Watch_Alarm, 0x4},
    {bb::kNo, bb::Zone_24H_Alarm, 0x8},
    {bb::kNo, bb::Radio_Zone_Supervision_Alarm, 0x10},
    {bb::kNo, bb::Radio_Zone_Battery_Low_Alarm, 0x20},
    {bb::kNo, bb::Zone_Confirmed_Alarm, 0x40},
    {bb::kNo, bb::Open_Zone_Alarm, 0x80},
    {bb::kNo, bb::Zone_is_Bypassed, 0x100},
    {pd::cfg::kNo, pd::cfg::Zone_is_Active, 0x200, true},
};

// With no inverted row here, an output with all four bits clear gives 0, the same value as a
// refused call.
constexpr ElementFlag kOutputFlags[] = {
    {st::kNo, st::Show_Monitor_Output_Alarm, 0x1},
    {st::kNo, st::Show_Output_Tamper, 0x2},
    {st::kNo, st::Show_Output_Battery_Low_Alarm, 0x4},
    {bb::kNo, bb::Output_is_On, 0x8},
};

constexpr ElementFlag kKeypadFlags[] = {
    {bb::kNo, bb::Missing_Keypad, 0x1},
    {st::kNo, st::Show_Keypad_Tamper, 0x2},
    {st::kNo, st::Show_Keypad_Battery_Low_Alarm, 0x4},
    {bb::kNo, bb::Active_Keypad, 0x8, true},
};

constexpr ElementFlag kUserFlags[] = {
    {st::kNo, st::Show_Pendant_Battery_Low_Alarm, 0x1},
    {bb::kNo, bb::Active_User, 0x2, true},
};

constexpr ElementFlag kExtenderFlags[] = {
    {bb::kNo, bb::Missing_Extender, 0x1},
    {st::kNo, st::Show_Extender_Tamper_Alarm, 0x2},
    {bb::kNo, bb::Active_Extender, 0x4, true},
};

// A general alarm: one named bit of one word.
struct WordFlag {
    int structure;
    uint32_t word;
    int bit;
    int flag;
    bool whenClear = false;
};

// Alarms can share a word, as fire and code attempts do, so each row names its bit as well. The
// chime row is inverted: with the chime off and no alarm the result is 0x1000, so callers have to
// test single flags rather than compare the whole word with 0.
constexpr WordFlag kGeneralAlarmFlags[] = {
    {bb::kNo, bb::System_Fire_Alarm, bb::System_Fire_Alarm_Bit, 0x1},
    {bb::kNo, bb::System_Medical_Alarm, bb::System_Medical_Alarm_Bit, 0x2},
    {bb::kNo, bb::System_Panic_Alarm, bb::System_Panic_Alarm_Bit, 0x4},
    {bb::kNo, bb::System_Code_Attempts_Alarm, bb::System_Code_Attempts_Alarm_Bit, 0x8},
    {st::kNo, st::Show_Mains_Fail_Alarm, st::Show_Mains_Fail_Alarm_Bit, 0x10},
    {st::kNo, st::Show_System_Panel_Low_Battery_Alarm, st::Show_System_Panel_Low_Battery_Alarm_Bit,
     0x20},
    {st::kNo, st::Show_Fuse_Fail_Alarm, st::Show_Fuse_Fail_Alarm_Bit, 0x40},
    {st::kNo, st::Show_Phone_Line_Alarm, st::Show_Phone_Line_Alarm_Bit, 0x80},
    {st::kNo, st::Show_Ethernet_Line_Alarm, st::Show_Ethernet_Line_Alarm_Bit, 0x100},
    {st::kNo, st::Show_GSM_Line_Alarm, st::Show_GSM_Line_Alarm_Bit, 0x200},
    {st::kNo, st::Show_CAN_Bus_Alarm, st::Show_CAN_Bus_Alarm_Bit, 0x400},
    {st::kNo, st::Show_Jamming_Alarm, st::Show_Jamming_Alarm_Bit, 0x800},
    {bb::kNo, bb::Chime_is_On, bb::Chime_is_On_Bit, 0x1000, true},
    {bb::kNo, bb::RTC_Not_Defined, bb::RTC_Not_Defined_Bit, 0x2000},
    {st::kNo, st::Show_Panel_Tamper, st::Show_Panel_Tamper_Bit, 0x4000},
    {bb::kNo, bb::System_Duress_Alarm, bb::System_Duress_Alarm_Bit, 0x8000},
    {st::kNo, st::Show_GPRS_Line_Alarm, st::Show_GPRS_Line_Alarm_Bit, 0x10000},
};

// Takes no lock itself; callers hold the model lock. Element 35, for example, is bit 3 of the word
// at field + 4.
bool ElementBit(int structure, uint32_t field, int element) {
    return pd::TestBit(structure, field + 4 * uint32_t(element / 32), element % 32);
}

// The table's length is deduced from the array, so a row added to a table is evaluated without any
// other change.
template <size_t N>
int ElementState(const ElementFlag (&flags)[N], int element, int count) {
    // Tested before the lock is taken, so a refused call never waits for a frame being applied.
    // Its 0 can't be told from an element with no flag raised.
    if (LimitedAccess() || !InRange(element, count))
        return 0;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    int state = 0;
    // The comparison raises a plain flag on a set bit and an inverted one on a clear bit. A zone
    // with only its Open_Zone_Alarm bit set gives 0x80, plus 0x200 because its Zone_is_Active bit
    // is clear: 0x280.
    for (const ElementFlag& f : flags)
        if (ElementBit(f.structure, f.field, element) != f.whenClear)
            state |= f.flag;
    return state;
}

// The state bits of an area's one-hot state word.
int AreaStateBits(uint32_t word, int area) {
    // Compares the whole word, so 0 or a word with two bits set falls to the default and adds no
    // state bits.
    switch (word) {
        case 8: return 0x1;
        case 16: return 0x2;
        case 1: return 0x4;
        case 4: return 0x8;
        case 32: return 0x200;
        // Readiness is looked up in this state alone; an armed area shows neither ready bit,
        // whatever the mirror holds. Ready to arm but not to stay-arm gives 0x40 | 0x10 = 0x50.
        // The lookups need the caller's model lock.
        case 2:
            return 0x40 | (ElementBit(bb::kNo, bb::Area_is_Ready_to_Arm, area) ? 0x10 : 0) |
                   (ElementBit(bb::kNo, bb::Area_is_Ready_to_Stay_Arm, area) ? 0x20 : 0);
        default: return 0;
    }
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int GetZoneState(int zone) { return ElementState(kZoneFlags, zone, 32); }

extern "C" int GetOutputState(int output) { return ElementState(kOutputFlags, output, 16); }

extern "C" int GetAreaState(int area) {
    if (LimitedAccess() || !InRange(area, 4))
        return 0;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    // The state takes a full word per area, so area 2 is read 8 bytes in, while the alarms below
    // take one bit per area.
    int state = AreaStateBits(pd::ReadU32(bb::kNo, bb::Area_State + 4 * uint32_t(area)), area);
    // Alarm bits are added whatever the state is: an armed area (word 1) in zone alarm gives 0x4 |
    // 0x80 = 0x84.
    if (ElementBit(bb::kNo, bb::Area_in_zone_alarm, area))
        state |= 0x80;
    if (ElementBit(bb::kNo, bb::Area_in_24H_zone_alarm, area))
        state |= 0x100;
    return state;
}

extern "C" int GetKeypadState(int keypad) { return ElementState(kKeypadFlags, keypad, 9); }

extern "C" int GetUserState(int user) { return ElementState(kUserFlags, user, 32); }

// Module 0 is the only one accepted; any other number gives 0, as does a module without an alarm.
extern "C" int GetModuleState(int module) {
    if (LimitedAccess() || module != 0)
        return 0;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    return ElementBit(st::kNo, st::Show_Module_Alarm, 0) ? 1 : 0;
}

extern "C" int GetExtenderState(int extender) {
    return ElementState(kExtenderFlags, extender, 8);
}

extern "C" int GetGeneralAlarms(void) {
    if (LimitedAccess())
        return 0;
    // Held across the whole table, so all flags describe the same moment.
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    int alarms = 0;
    for (const WordFlag& f : kGeneralAlarmFlags)
        if (pd::TestBit(f.structure, f.word, f.bit) != f.whenClear)
            alarms |= f.flag;
    return alarms;
}
