// A command awaits, word by word, the value it brings: an arm through its exit delay to armed,
// a reset every alarm word it ends. A word the line lost has the states asked for, so that it
// is right within 2 s of the moment the panel's last frame for it was due; and a command the
// mirror refuses asks for the states, since the mirror may be the one that is wrong.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/staterefreshfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace commandtest {
namespace {

namespace pd = paneldata;
namespace bb = paneldata::bus_bstat;
namespace cf = paneldata::cfg;
namespace erk = paneldata::evt_remote_keypad;

// GetAreaState's words.
constexpr int kArming = 0x1, kStayArming = 0x2, kArmed = 0x4, kStay = 0x8, kDisarmed = 0x50;
constexpr uint32_t kStateArmed = 1, kStateDisarmed = 2;
constexpr std::chrono::seconds kExitDelay(2);

// An arm and its two steps: arming at once, armed once the area's exit delay has passed.
struct ArmCase {
    const char* name;
    int area;
    uint32_t delayField;
    std::function<void(int)> command;
    int arming, armed;  // GetAreaState's words
    uint32_t armedState;
};
void PrintTo(const ArmCase& c, std::ostream* out) {
    *out << c.name;
}

const ArmCase kArms[] = {
    {"ArmArea", 1, cf::exit_delay_time, ArmArea, kArming, kArmed, 1},
    {"StayArmArea", 2, cf::stay_exit_delay_time, StayArmArea, kStayArming, kStay, 4},
};

class ArmStep : public StateRefresh, public testing::WithParamInterface<ArmCase> {
protected:
    // A panel with its exit delay, the area ready to arm and to stay-arm.
    void ConnectWithExitDelay() {
        panelsim::SimulatorOptions options;
        options.exitDelay = true;
        const ArmCase& c = GetParam();
        ConnectAndWatchRequests(
            [&c](panelsim::PanelModel& m) {
                m.WriteU32(pd::kCFG, c.delayField + 4u * uint32_t(c.area),
                           uint32_t(kExitDelay.count()));
                m.WriteU32(pd::kBUS_BSTAT, bb::Area_State + 4u * uint32_t(c.area), kStateDisarmed);
                m.WriteU32(pd::kBUS_BSTAT, bb::Area_is_Ready_to_Arm, 0xF);
                m.WriteU32(pd::kBUS_BSTAT, bb::Area_is_Ready_to_Stay_Arm, 0xF);
            },
            options);
    }
    int State() const { return GetAreaState(GetParam().area); }
};

TEST_P(ArmStep, TheArmedStepLostIsShownWithinTwoSecondsOfItsTime) {
    ConnectWithExitDelay();
    const ArmCase& c = GetParam();
    panel_->faults().LoseToLibrary(
        panelsim::WireValueOf(pd::kBUS_BSTAT, uint16_t(bb::Area_State + 4 * c.area), c.armedState));
    c.command(c.area);
    EXPECT_TRUE(Eventually([&] { return State() == c.arming; }, 1s));
    ASSERT_TRUE(WaitForLost(1, nullptr, kExitDelay + 2s));
    EXPECT_TRUE(Eventually([&] { return State() == c.armed; }, 2s));
    EXPECT_EQ(Requests().size(), 1u);
}

// The arming step is the echo that came; the armed one is awaited to the end of the delay, and
// a clean line asks for nothing.
TEST_P(ArmStep, AnArmThroughItsExitDelayAsksForNothing) {
    ConnectWithExitDelay();
    const ArmCase& c = GetParam();
    c.command(c.area);
    EXPECT_TRUE(Eventually([&] { return State() == c.arming; }, 1s));
    EXPECT_TRUE(Eventually([&] { return State() == c.armed; }, kExitDelay + 1s));
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ArmStep, testing::ValuesIn(kArms),
                         [](const auto& info) { return std::string(info.param.name); });

// A reset whose echo of one word is lost while the panel's other words come: each word it ends
// is awaited on its own.
struct ResetCase {
    const char* name;
    std::function<void(panelsim::PanelModel&)> alarms;  // the panel's alarms before the reset
    std::function<void()> reset;
    uint32_t lostWord;                 // the BUS_BSTAT word whose echo is lost
    std::function<bool()> shownEnded;  // the getters show the alarm ended
};
void PrintTo(const ResetCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kZone = 3;  // in area 0
constexpr uint32_t kZoneBit = 1u << kZone;

void AssignZone(panelsim::PanelModel& m) {
    m.WriteU32(pd::kCFG, cf::Zone_Assigned_to_Area, kZoneBit);
}
void FireAndZoneAlarm(panelsim::PanelModel& m) {
    AssignZone(m);
    m.WriteU32(pd::kBUS_BSTAT, bb::System_Alarms, 1u << bb::System_Fire_Alarm_Bit);
    m.WriteU32(pd::kBUS_BSTAT, bb::Open_Zone_Alarm, kZoneBit);
    m.WriteU32(pd::kBUS_BSTAT, bb::Area_in_zone_alarm, 1);
}
void CodeAttemptsAlarm(panelsim::PanelModel& m) {
    m.WriteU32(pd::kBUS_BSTAT, bb::System_Alarms, 1u << bb::System_Code_Attempts_Alarm_Bit);
}
void Zone24HourAlarm(panelsim::PanelModel& m) {
    AssignZone(m);
    m.WriteU32(pd::kBUS_BSTAT, bb::Zone_24H_Alarm, kZoneBit);
    m.WriteU32(pd::kBUS_BSTAT, bb::Area_in_24H_zone_alarm, 1);
}
bool TwentyFourHourAlarmEnded() {
    return (GetAreaState(0) & 0x100) == 0 && (GetZoneState(kZone) & 0x8) == 0;
}

const ResetCase kResets[] = {
    {"GeneralFireWithAZoneAlarm", FireAndZoneAlarm, ResetGeneralAlarms, bb::System_Alarms,
     [] { return (GetGeneralAlarms() & 0x1) == 0 && (GetAreaState(0) & 0x80) == 0; }},
    {"GeneralCodeAttempts", CodeAttemptsAlarm, ResetGeneralAlarms, bb::System_Alarms,
     [] { return (GetGeneralAlarms() & 0x8) == 0; }},
    {"General24HourArea", Zone24HourAlarm, ResetGeneralAlarms, bb::Area_in_24H_zone_alarm,
     TwentyFourHourAlarmEnded},
    {"Area24HourArea", Zone24HourAlarm, [] { ResetAreaAlarms(0); }, bb::Area_in_24H_zone_alarm,
     TwentyFourHourAlarmEnded},
    {"Area24HourZone", Zone24HourAlarm, [] { ResetAreaAlarms(0); }, bb::Zone_24H_Alarm,
     TwentyFourHourAlarmEnded},
};

class ResetEcho : public StateRefresh, public testing::WithParamInterface<ResetCase> {};

TEST_P(ResetEcho, TheWordLostIsShownWithinTwoSeconds) {
    ConnectAndWatchRequests(GetParam().alarms);
    ASSERT_FALSE(GetParam().shownEnded());
    panel_->faults().LoseToLibrary(
        panelsim::WireFrameOf(pd::kBUS_BSTAT, uint16_t(GetParam().lostWord)));
    GetParam().reset();
    ASSERT_TRUE(WaitForLost(1));
    EXPECT_TRUE(Eventually(GetParam().shownEnded, 2s));
    EXPECT_EQ(Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, ResetEcho, testing::ValuesIn(kResets),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel armed or disarmed at its own keypad and that frame was lost: the mirror refuses the
// command that follows, and the states it asks for make the next one work.
struct RefusedCase {
    const char* name;
    uint32_t before, atKeypad;  // the area's state words
    std::function<void(int)> command;
    int refusedShows, thenShows;  // GetAreaState after the refusal, and after the next command
    int requestOffset;            // of the command's request
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

const RefusedCase kRefused[] = {
    {"ArmAfterAKeypadDisarm", kStateArmed, kStateDisarmed, ArmArea, kDisarmed, kArmed,
     erk::Ultimate_Area_Arm_Request_Event},
    {"DisarmAfterAKeypadArm", kStateDisarmed, kStateArmed, DisarmArea, kArmed, kDisarmed,
     erk::Ultimate_Area_Disarm_Request_Event},
};

class RefusedCommand : public StateRefresh, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommand, AsksForTheStatesOnce) {
    constexpr int kArea = 1;
    constexpr uint32_t kStateWord = bb::Area_State + 4 * kArea;
    const RefusedCase& c = GetParam();
    ConnectAndWatchRequests([&c](panelsim::PanelModel& m) {
        m.WriteU32(pd::kBUS_BSTAT, kStateWord, c.before);
        m.WriteU32(pd::kBUS_BSTAT, bb::Area_is_Ready_to_Arm, 0xF);
    });
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(pd::kBUS_BSTAT, kStateWord));
    PanelChanges(kStateWord, c.atKeypad);
    ASSERT_TRUE(WaitForLost(1));
    panel_->ClearReceived();

    c.command(kArea);
    EXPECT_TRUE(Eventually([&] { return GetAreaState(kArea) == c.refusedShows; }, 2s));
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(RequestsLike({{erk::kNo, c.requestOffset, 0}}).empty());

    c.command(kArea);
    EXPECT_TRUE(WaitForFrameAt(erk::kNo, c.requestOffset, 2s));
    EXPECT_TRUE(Eventually([&] { return GetAreaState(kArea) == c.thenShows; }, 2s));
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedCommand, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace commandtest
