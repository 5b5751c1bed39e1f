// The trouble display flags of STAT and State_of_Alarm follow the panel's alarms.

#include <string>
#include <vector>

#include "halvoranlink/keypad/tests/keypadfixture.h"

namespace keypadtest {
namespace {

namespace pd = paneldata;
namespace bs = pd::bus_bstat;
namespace st = pd::stat;
namespace ks = pd::kstat;
namespace cf = pd::cfg;

struct ShowCase {
    std::string name;
    uint32_t alarm;  // BUS_BSTAT word and bit of the alarm
    int alarmBit;
    uint32_t display;  // BUS_BSTAT word and bit of the display request
    int displayBit;
    uint32_t show;  // STAT word and bit of the show flag
    int showBit;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

std::vector<ShowCase> ShowCases() {
    std::vector<ShowCase> cases = {
        {"PanelTamper", bs::System_Panel_Tamper_Alarm, bs::System_Panel_Tamper_Alarm_Bit, bs::Panel_Tamper,
         bs::Panel_Tamper_Bit, st::Show_Panel_Tamper, st::Show_Panel_Tamper_Bit},
        {"ZoneTamper", bs::Zone_Tamper_Alarm, 4, bs::Display_Zone_Tamper, 4, st::Show_Zone_Tamper, 4},
        {"KeypadTamper", bs::Keypad_Tamper_Alarm, 8, bs::Display_Keypad_Tamper, 8, st::Show_Keypad_Tamper, 8},
        {"KeypadBattery", bs::Keypad_Battery_Low_Alarm, 2, bs::Display_Keypad_Battery_Low_Alarm, 2,
         st::Show_Keypad_Battery_Low_Alarm, 2},
        {"OutputTamper", bs::Output_Tamper_Alarm, 15, bs::Display_Output_Tamper, 15, st::Show_Output_Tamper, 15},
        {"OutputMonitor", bs::Monitor_Output_Alarm, 3, bs::Display_Output_Monitor, 3, st::Show_Monitor_Output_Alarm,
         3},
        {"OutputBattery", bs::Output_Battery_Low_Alarm, 0, bs::Display_Output_Battery_Low_Alarm, 0,
         st::Show_Output_Battery_Low_Alarm, 0},
        {"ExtenderTamper", bs::Extender_Tamper_Alarm, 7, bs::Display_Extender_Tamper, 7,
         st::Show_Extender_Tamper_Alarm, 7},
        {"PendantBattery", bs::Pendant_Battery_Low_Alarm, 31, bs::Display_Pendant_Battery_Low_Alarm, 31,
         st::Show_Pendant_Battery_Low_Alarm, 31},
        {"Module", bs::Module_Alarm, 0, bs::Display_Module_Alarm, 0, st::Show_Module_Alarm, 0},
    };
    // The general troubles: bit n of the trouble words, shown from STAT 2864 bit 26 on.
    const char* names[] = {"LowBattery", "MainsFail", "FuseFail", "PhoneLine", "Ethernet", "Gsm",
                           "Gprs",       "Jamming",   "CanBus",   "SdCard",    "WiFi"};
    for (int n = 0; n < 11; ++n) {
        const int showBit = 26 + n;
        cases.push_back({names[n], bs::Trouble_Alarms, n, bs::Display_Trouble_Alarms, n,
                         showBit < 32 ? st::Show_System_Panel_Low_Battery_Alarm : st::Show_GPRS_Line_Alarm,
                         showBit % 32});
    }
    return cases;
}

class ShowFlagTest : public KeypadLogicTest, public ::testing::WithParamInterface<ShowCase> {
protected:
    void SetUp() override {
        KeypadLogicTest::SetUp();
        SetCfg(cf::Zone_Assigned_to_Area, 1u << 4);
    }
    void Panel(bool alarm, bool display) {
        const ShowCase& c = GetParam();
        alarm ? SetBusBit(c.alarm, c.alarmBit) : ClearBusBit(c.alarm, c.alarmBit);
        display ? SetBusBit(c.display, c.displayBit) : ClearBusBit(c.display, c.displayBit);
        Tick();
    }
    bool Shown() { return pd::TestBit(st::kNo, GetParam().show, GetParam().showBit); }
};

// An alarm shows the flag, the display request alone keeps it, neither clears it; the display
// request never shows a flag by itself.
TEST_P(ShowFlagTest, ShowFlagLatchesTheAlarmWhileThePanelWantsItDisplayed) {
    Panel(false, true);
    EXPECT_FALSE(Shown());
    Panel(true, false);
    EXPECT_TRUE(Shown());
    Panel(false, true);
    EXPECT_TRUE(Shown());
    Panel(false, false);
    EXPECT_FALSE(Shown());
    Panel(false, true);
    EXPECT_FALSE(Shown());
}

INSTANTIATE_TEST_SUITE_P(Fields, ShowFlagTest, ::testing::ValuesIn(ShowCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(KeypadLogicTest, ZonesOfOtherAreasAreShownOnlyWhileTheMenuVisitsEveryArea) {
    SetCfg(cf::Zone_Assigned_to_Area + 4 * 2, 1u << 9);
    SetBusBit(bs::Zone_Tamper_Alarm, 9);
    SetMenuMode(ks::Control_Menu_Mode_Bit);
    Tick();
    EXPECT_FALSE(pd::TestBit(st::kNo, st::Show_Zone_Tamper, 9)) << "only area 0 is passed";
    SetMenuMode(ks::Work_Mode_Bit);
    Tick();
    EXPECT_TRUE(pd::TestBit(st::kNo, st::Show_Zone_Tamper, 9));
}

TEST_F(KeypadLogicTest, ZoneOfNoAreaKeepsWhatThePanelSent) {
    pd::SetBits(st::kNo, st::Show_Zone_Tamper, 1u << 20);
    Tick();
    EXPECT_TRUE(pd::TestBit(st::kNo, st::Show_Zone_Tamper, 20));
}

// Every element of a field latches on its own in the same tick, and the show word's bits
// beyond the field's elements (or of zones in no area) stay as they were: each byte of the
// words below holds all eight mixes of show, alarm and display.
TEST_F(KeypadLogicTest, EachElementLatchesOnItsOwnAndBitsBeyondTheFieldStay) {
    struct Field {
        const char* name;
        uint32_t show, alarm, display, elements;
    };
    const Field fields[] = {
        {"zones of area 0", st::Show_Zone_Tamper, bs::Zone_Tamper_Alarm, bs::Display_Zone_Tamper, 0x00FF0F0Fu},
        {"keypads", st::Show_Keypad_Tamper, bs::Keypad_Tamper_Alarm, bs::Display_Keypad_Tamper, 0x1FFu},
        {"outputs", st::Show_Monitor_Output_Alarm, bs::Monitor_Output_Alarm, bs::Display_Output_Monitor, 0xFFFFu},
        {"extenders", st::Show_Extender_Tamper_Alarm, bs::Extender_Tamper_Alarm, bs::Display_Extender_Tamper,
         0xFFu},
        {"pendants", st::Show_Pendant_Battery_Low_Alarm, bs::Pendant_Battery_Low_Alarm,
         bs::Display_Pendant_Battery_Low_Alarm, 0xFFFFFFFFu},
        {"module", st::Show_Module_Alarm, bs::Module_Alarm, bs::Display_Module_Alarm, 0x1u},
    };
    constexpr uint32_t kShown = 0xAAAAAAAAu, kAlarm = 0xCCCCCCCCu, kDisplay = 0xF0F0F0F0u;
    SetCfg(cf::Zone_Assigned_to_Area, fields[0].elements);
    for (uint32_t area = 1; area < 4; ++area) SetCfg(cf::Zone_Assigned_to_Area + 4 * area, 0);
    for (const Field& f : fields) {
        pd::WriteU32(st::kNo, f.show, kShown);
        SetBus(f.alarm, kAlarm);
        SetBus(f.display, kDisplay);
    }
    Tick();
    for (const Field& f : fields) {
        const uint32_t latched = (kAlarm | (kShown & kDisplay)) & f.elements;
        EXPECT_EQ(Stat(f.show), latched | (kShown & ~f.elements)) << f.name;
    }
}

TEST_F(KeypadLogicTest, TroubleFlagsAreEvaluatedOnlyOnSystemTicks) {
    SetBusBit(bs::Trouble_Alarms, 1);
    KeypadTick();
    Press(kBack);
    EXPECT_FALSE(pd::TestBit(st::kNo, st::Show_Mains_Fail_Alarm, st::Show_Mains_Fail_Alarm_Bit));
    Tick();
    EXPECT_TRUE(pd::TestBit(st::kNo, st::Show_Mains_Fail_Alarm, st::Show_Mains_Fail_Alarm_Bit));
}

struct AlarmCase {
    const char* name;
    uint32_t keypadAreas;  // Keypad_Assigned_To_Area of area 0 for keypad 8
    uint32_t word;         // BUS_BSTAT word to set
    int bit;
    bool alarm;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const AlarmCase& c, std::ostream* os) { *os << c.name; }

class StateOfAlarmTest : public KeypadLogicTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(StateOfAlarmTest, StateOfAlarmFollowsTheKeypadsAreaAndTheSystem) {
    const AlarmCase& c = GetParam();
    SetCfg(cf::Keypad_Assigned_To_Area, c.keypadAreas);
    SetCfg(cf::Zone_Assigned_to_Area, 1u << 6);
    SetMenuMode(ks::Control_Menu_Mode_Bit);  // one pass per tick: area 0
    SetBusBit(c.word, c.bit);
    Tick();
    EXPECT_EQ(KeypadFlag(ks::State_of_Alarm_Bit), c.alarm);
    ClearBusBit(c.word, c.bit);
    Tick();
    EXPECT_FALSE(KeypadFlag(ks::State_of_Alarm_Bit));
}

constexpr uint32_t kInArea = 0x100;
constexpr uint32_t kNotInArea = 0x0FF;

INSTANTIATE_TEST_SUITE_P(
    Alarms, StateOfAlarmTest,
    ::testing::Values(AlarmCase{"Fire", kNotInArea, bs::System_Alarms, bs::System_Fire_Alarm_Bit, true},
                      AlarmCase{"Medical", kNotInArea, bs::System_Alarms, bs::System_Medical_Alarm_Bit, true},
                      AlarmCase{"Panic", kNotInArea, bs::System_Alarms, bs::System_Panic_Alarm_Bit, true},
                      AlarmCase{"CodeAttempts", kNotInArea, bs::System_Alarms, bs::System_Code_Attempts_Alarm_Bit, true},
                      AlarmCase{"PanelTamper", kNotInArea, bs::System_Flags, bs::System_Panel_Tamper_Alarm_Bit, true},
                      AlarmCase{"ZoneTamperInArea", kInArea, bs::Zone_Tamper_Alarm, 6, true},
                      AlarmCase{"ZoneTamperOfAnotherKeypad", kNotInArea, bs::Zone_Tamper_Alarm, 6, false},
                      AlarmCase{"ZoneTamperOutsideTheArea", kInArea, bs::Zone_Tamper_Alarm, 7, false},
                      AlarmCase{"Zone24HInArea", kInArea, bs::Zone_24H_Alarm, 6, true},
                      AlarmCase{"AreaZoneAlarm", kInArea, bs::Area_in_zone_alarm, 0, true},
                      AlarmCase{"AreaZoneAlarmOfAnotherArea", kInArea, bs::Area_in_zone_alarm, 1, false},
                      AlarmCase{"Area24HAlarm", kInArea, bs::Area_in_24H_zone_alarm, 0, true},
                      AlarmCase{"ChimeIsNoAlarm", kInArea, bs::System_Flags, bs::Chime_is_On_Bit, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keypadtest
