// The state getters over a mirror set bit by bit: each source bit gives its flag, out-of-range
// numbers and limited access give 0.

#include <gtest/gtest.h>

#include <functional>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
namespace bb = paneldata::bus_bstat;
namespace st = paneldata::stat;
using halvoranlink::MemoryTransport;

// One source bit of a getter: element's bit set in (structure, field) gives flag.
struct FlagCase {
    const char* name;
    int (*getter)(int);
    // Bit number counted from the first word of the field, and also the number passed to the
    // getter.
    int element;
    int structure;
    // Byte offset of the field's first 32-bit word.
    uint32_t field;
    // The getter's whole expected result, compared for equality, so a second flag showing up fails
    // the case.
    int flag;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

// Elements are packed 32 to a word, lowest bit first: element 31 is bit 31 of the word at field,
// element 33 would be bit 1 of the word at field + 4.
void SetElementBit(int structure, uint32_t field, int element) {
    pd::SetBits(structure, field + 4 * (element / 32), 1u << (element % 32));
}

// Clears every per-element source a getter reads, and sets the "in use" bits, so that each
// case sees only its own bit.
void QuietMirror() {
    // One word per field is enough, since the elements in the table stop at 31. A new source bit
    // of a getter belongs in these lists too, or a leftover value could add its flag to another
    // case.
    for (uint32_t f : {bb::Display_Open_Zone, bb::Sensor_Watch_Alarm, bb::Zone_24H_Alarm,
                       bb::Radio_Zone_Supervision_Alarm, bb::Radio_Zone_Battery_Low_Alarm,
                       bb::Zone_Confirmed_Alarm, bb::Open_Zone_Alarm, bb::Zone_is_Bypassed,
                       bb::Output_is_On, bb::Missing_Keypad, bb::Missing_Extender})
        pd::WriteU32(bb::kNo, f, 0);
    for (uint32_t f : {st::Show_Zone_Tamper, st::Show_Monitor_Output_Alarm, st::Show_Output_Tamper,
                       st::Show_Output_Battery_Low_Alarm, st::Show_Keypad_Tamper,
                       st::Show_Keypad_Battery_Low_Alarm, st::Show_Pendant_Battery_Low_Alarm,
                       st::Show_Extender_Tamper_Alarm, st::Show_Module_Alarm})
        pd::WriteU32(st::kNo, f, 0);
    // These bits work the other way round: a cleared one raises a flag, such as 0x200 for a zone.
    // All ones therefore means quiet.
    pd::WriteU32(pd::cfg::kNo, pd::cfg::Zone_is_Active, 0xFFFFFFFF);
    for (uint32_t f : {bb::Active_Keypad, bb::Active_User, bb::Active_Extender})
        pd::WriteU32(bb::kNo, f, 0xFFFFFFFF);
}

// The element numbers differ from row to row so that a getter testing a fixed bit would fail.
// Several sit at the edge of their range: zone 31, output 15, keypad 8, extender 7. ZoneTamper,
// for example, sets 0x80000000 in its word and expects GetZoneState(31) to be exactly 2.
const FlagCase kFlagCases[] = {
    {"ZoneOpen", GetZoneState, 5, bb::kNo, bb::Display_Open_Zone, 0x1},
    {"ZoneTamper", GetZoneState, 31, st::kNo, st::Show_Zone_Tamper, 0x2},
    {"ZoneSensorWatch", GetZoneState, 0, bb::kNo, bb::Sensor_Watch_Alarm, 0x4},
    {"Zone24H", GetZoneState, 7, bb::kNo, bb::Zone_24H_Alarm, 0x8},
    {"ZoneSupervision", GetZoneState, 8, bb::kNo, bb::Radio_Zone_Supervision_Alarm, 0x10},
    {"ZoneBatteryLow", GetZoneState, 9, bb::kNo, bb::Radio_Zone_Battery_Low_Alarm, 0x20},
    {"ZoneConfirmed", GetZoneState, 10, bb::kNo, bb::Zone_Confirmed_Alarm, 0x40},
    {"ZoneAlarm", GetZoneState, 11, bb::kNo, bb::Open_Zone_Alarm, 0x80},
    {"ZoneBypassed", GetZoneState, 12, bb::kNo, bb::Zone_is_Bypassed, 0x100},
    {"OutputMonitorAlarm", GetOutputState, 15, st::kNo, st::Show_Monitor_Output_Alarm, 0x1},
    {"OutputTamper", GetOutputState, 1, st::kNo, st::Show_Output_Tamper, 0x2},
    {"OutputBatteryLow", GetOutputState, 2, st::kNo, st::Show_Output_Battery_Low_Alarm, 0x4},
    {"OutputOn", GetOutputState, 3, bb::kNo, bb::Output_is_On, 0x8},
    {"KeypadMissing", GetKeypadState, 8, bb::kNo, bb::Missing_Keypad, 0x1},
    {"KeypadTamper", GetKeypadState, 0, st::kNo, st::Show_Keypad_Tamper, 0x2},
    {"KeypadBatteryLow", GetKeypadState, 4, st::kNo, st::Show_Keypad_Battery_Low_Alarm, 0x4},
    {"UserPendantBatteryLow", GetUserState, 20, st::kNo, st::Show_Pendant_Battery_Low_Alarm, 0x1},
    {"ExtenderMissing", GetExtenderState, 7, bb::kNo, bb::Missing_Extender, 0x1},
    {"ExtenderTamper", GetExtenderState, 3, st::kNo, st::Show_Extender_Tamper_Alarm, 0x2},
    {"ModuleAlarm", GetModuleState, 0, st::kNo, st::Show_Module_Alarm, 0x1},
};

class ElementFlags : public testing::TestWithParam<FlagCase> {};

TEST_P(ElementFlags, OneSourceBitGivesOneFlagOfItsElementOnly) {
    // The transport resets the model when constructed, so it has to exist before the mirror is
    // prepared.
    MemoryTransport link;
    QuietMirror();
    const FlagCase& c = GetParam();
    // The zero before the bit is set shows that the flag seen afterwards comes from this bit
    // alone.
    EXPECT_EQ(c.getter(c.element), 0);
    SetElementBit(c.structure, c.field, c.element);
    EXPECT_EQ(c.getter(c.element), c.flag);
    // Module 0 is the only valid module, so its neighbour would give 0 whatever the bits say.
    if (c.getter != GetModuleState) {
        // The neighbour is the element below, except for element 0, which takes 1: number -1 is
        // out of range and would give 0 without proving anything. For element 31 the getter is
        // asked about 30.
        EXPECT_EQ(c.getter(c.element == 0 ? 1 : c.element - 1), 0);
    }
    // The source bit is still set here, so the 0 can only come from the limited access.
    link.SetLimitedAccess(true);
    EXPECT_EQ(c.getter(c.element), 0);
}

// The row's name becomes the last part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ElementFlags, testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateGetters, ElementsNotInUseAreFlagged) {
    MemoryTransport link;
    QuietMirror();
    // Each getter has its own value for "not in use". One bit is cleared per kind of element, and
    // the exact comparisons below show that no other flag comes with it.
    pd::ClearBits(pd::cfg::kNo, pd::cfg::Zone_is_Active, 1u << 6);
    pd::ClearBits(bb::kNo, bb::Active_Keypad, 1u << 2);
    pd::ClearBits(bb::kNo, bb::Active_User, 1u << 30);
    pd::ClearBits(bb::kNo, bb::Active_Extender, 1u << 5);
    EXPECT_EQ(GetZoneState(6), 0x200);
    EXPECT_EQ(GetKeypadState(2), 0x8);
    EXPECT_EQ(GetUserState(30), 0x2);
    EXPECT_EQ(GetExtenderState(5), 0x4);
}

TEST(StateGetters, NumbersOutOfRangeGiveZero) {
    MemoryTransport link;
    // With the in-use words at zero, a zone, keypad, user or extender number that slipped past the
    // range check could show its "not in use" flag instead of 0.
    pd::WriteU32(pd::cfg::kNo, pd::cfg::Zone_is_Active, 0);  // every zone would show 0x200
    pd::WriteU32(bb::kNo, bb::Active_Keypad, 0);
    pd::WriteU32(bb::kNo, bb::Active_User, 0);
    pd::WriteU32(bb::kNo, bb::Active_Extender, 0);
    for (int (*getter)(int) : {GetZoneState, GetOutputState, GetAreaState, GetKeypadState,
                               GetUserState, GetModuleState, GetExtenderState})
        EXPECT_EQ(getter(-1), 0);
    // The first number past each range: zones and users end at 31, outputs at 15, areas at 3,
    // keypads at 8, extenders at 7, and module 0 stands alone.
    EXPECT_EQ(GetZoneState(32), 0);
    EXPECT_EQ(GetOutputState(16), 0);
    EXPECT_EQ(GetAreaState(4), 0);
    EXPECT_EQ(GetKeypadState(9), 0);
    EXPECT_EQ(GetUserState(32), 0);
    EXPECT_EQ(GetModuleState(1), 0);
    EXPECT_EQ(GetExtenderState(8), 0);
}

struct AreaCase {
    const char* name;
    // The area's whole state word; one set bit names the state.
    uint32_t state;
    // The two ready bits change the result only while the state is 2.
    bool readyToArm;
    bool readyToStay;
    // The flags without the alarm bits, which the test adds itself.
    int expected;
};
void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name; }

// State 2 starts from 0x40 and adds 0x10 for ready to arm and 0x20 for ready to stay, so both give
// 0x70. Other rows set ready bits as well, to show that they are ignored there. The word is
// matched as a whole: 3 combines the states 1 and 2 and gives 0, not both flags.
const AreaCase kAreaCases[] = {
    {"Arming", 8, true, true, 0x1},
    {"StayArming", 16, false, false, 0x2},
    {"Armed", 1, true, false, 0x4},
    {"Stay", 4, false, true, 0x8},
    {"Empty", 32, true, true, 0x200},
    {"DisarmedNotReady", 2, false, false, 0x40},
    {"DisarmedReadyToArm", 2, true, false, 0x50},
    {"DisarmedReadyToStay", 2, false, true, 0x60},
    {"DisarmedReadyToBoth", 2, true, true, 0x70},
    {"TwoStatesAtOnce", 3, true, true, 0x0},
    {"NoState", 0, true, true, 0x0},
};

class AreaStates : public testing::TestWithParam<AreaCase> {};

// Works on area 2 throughout: its state word lies 2 * 4 = 8 bytes into Area_State, and its bit in
// the one-bit-per-area words is 1 << 2 = 0x4.
TEST_P(AreaStates, StateWordAndReadyBitsGiveTheAreaFlags) {
    MemoryTransport link;
    const AreaCase& c = GetParam();
    pd::WriteU32(bb::kNo, bb::Area_in_zone_alarm, 0);
    pd::WriteU32(bb::kNo, bb::Area_in_24H_zone_alarm, 0);
    pd::WriteU32(bb::kNo, bb::Area_State + 8, c.state);
    pd::WriteU32(bb::kNo, bb::Area_is_Ready_to_Arm, c.readyToArm ? 0x4 : 0);
    pd::WriteU32(bb::kNo, bb::Area_is_Ready_to_Stay_Arm, c.readyToStay ? 0x4 : 0);
    EXPECT_EQ(GetAreaState(2), c.expected);
    // The alarm bits come on top of any state.
    pd::WriteU32(bb::kNo, bb::Area_in_zone_alarm, 0x4);
    // The zone alarm gives 0x80 and the 24H alarm 0x100, together 0x180. The rows expecting 0 must
    // show them too, so an unknown state does not hide an alarm.
    pd::WriteU32(bb::kNo, bb::Area_in_24H_zone_alarm, 0x4);
    EXPECT_EQ(GetAreaState(2), c.expected | 0x180);
}

INSTANTIATE_TEST_SUITE_P(Table, AreaStates, testing::ValuesIn(kAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct GeneralCase {
    const char* name;
    int structure;
    // Byte offset of the word within the structure; bit counts from its lowest bit.
    uint32_t word;
    int bit;
    int flag;
};
void PrintTo(const GeneralCase& c, std::ostream* out) { *out << c.name; }

// Rows sharing a word, such as bits 25 to 31 at 2864, catch flags swapped between neighbouring
// bits. Flag 0x1000 has no row because a cleared bit raises it; the last test covers it.
const GeneralCase kGeneralCases[] = {
    {"Fire", bb::kNo, 24, 0, 0x1},          {"Medical", bb::kNo, 24, 1, 0x2},
    {"Panic", bb::kNo, 24, 2, 0x4},         {"CodeAttempts", bb::kNo, 24, 3, 0x8},
    {"MainsFail", st::kNo, 2864, 27, 0x10}, {"PanelLowBattery", st::kNo, 2864, 26, 0x20},
    {"FuseFail", st::kNo, 2864, 28, 0x40},  {"PhoneLine", st::kNo, 2864, 29, 0x80},
    {"Ethernet", st::kNo, 2864, 30, 0x100}, {"GSM", st::kNo, 2864, 31, 0x200},
    {"CANBus", st::kNo, 2868, 2, 0x400},    {"Jamming", st::kNo, 2868, 1, 0x800},
    {"RTCNotDefined", bb::kNo, 0, 2, 0x2000}, {"PanelTamper", st::kNo, 2864, 25, 0x4000},
    {"Duress", bb::kNo, 0, 7, 0x8000},      {"GPRS", st::kNo, 2868, 0, 0x10000},
};

class GeneralAlarms : public testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralAlarms, EachSourceBitGivesItsFlag) {
    MemoryTransport link;
    // Clears the four words that the table's rows draw on, so that one row's bit is the only
    // alarm.
    for (uint32_t w : {0u, 24u})
        pd::WriteU32(bb::kNo, w, 0);
    for (uint32_t w : {2864u, 2868u})
        pd::WriteU32(st::kNo, w, 0);
    // Has to follow the clearing of word 0, which also holds the chime bit: with the chime off,
    // each result would carry 0x1000. SetBits leaves this bit standing when the RTCNotDefined and
    // Duress rows set theirs in the same word.
    pd::SetBits(bb::kNo, 0, 1u << bb::Chime_is_On_Bit);
    EXPECT_EQ(GetGeneralAlarms(), 0);
    pd::SetBits(GetParam().structure, GetParam().word, 1u << GetParam().bit);
    EXPECT_EQ(GetGeneralAlarms(), GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Table, GeneralAlarms, testing::ValuesIn(kGeneralCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralAlarms, ChimeOffIsReportedAndLimitedAccessHidesAll) {
    MemoryTransport link;
    for (uint32_t w : {0u, 24u})
        pd::WriteU32(bb::kNo, w, 0);
    for (uint32_t w : {2864u, 2868u})
        pd::WriteU32(st::kNo, w, 0);
    // Clearing word 0 switched the chime off, so 0x1000 appears although no alarm bit is set. It
    // also gives the limited access below something to hide.
    EXPECT_EQ(GetGeneralAlarms(), 0x1000);
    link.SetLimitedAccess(true);
    EXPECT_EQ(GetGeneralAlarms(), 0);
}

}  // namespace
