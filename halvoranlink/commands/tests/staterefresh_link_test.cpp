// A frame of the panel broken on the line, a command's echo lost whole, or the request for the
// states or their answer lost: the library asks for the panel's states again, at most once a
// second, so that the getters and the commands that look at them are right again; and it reads
// them every few seconds, so that a change of the panel lost whole is seen within 10 s.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/staterefreshfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace commandtest {
namespace {

namespace bb = paneldata::bus_bstat;
namespace erk = paneldata::evt_remote_keypad;
constexpr int kArmed = 0x4;
constexpr int kDisarmed = 0x50;

TEST_F(StateRefresh, AnArmWhoseEchoBrokeIsShownAndCanBeDisarmed) {
    ConnectAndWatchRequests();
    ASSERT_EQ(GetAreaState(1), kDisarmed);
    panel_->faults().BreakToLibrary(
        panelsim::WireFrameOf(paneldata::kBUS_BSTAT, bb::Area_State + 4));
    ArmArea(1);
    ASSERT_TRUE(WaitForFrameAt(erk::kNo, erk::Ultimate_Area_Arm_Request_Event));
    EXPECT_TRUE(Eventually([] { return GetAreaState(1) == kArmed; }, 2s));
    EXPECT_EQ(panel_->faults().FramesBroken(), 1);
    EXPECT_EQ(Requests().size(), 1u);

    DisarmArea(1);
    EXPECT_TRUE(WaitForFrameAt(erk::kNo, erk::Ultimate_Area_Disarm_Request_Event, 2s));
    EXPECT_TRUE(Eventually([] { return GetAreaState(1) == kDisarmed; }, 2s));
}

TEST_F(StateRefresh, ABurstOfBrokenFramesAsksOnceASecond) {
    ConnectAndWatchRequests();
    const Clock::time_point start = Clock::now();
    Clock::time_point lastBroken = start;
    while (Clock::now() - start < 2500ms) {
        ASSERT_TRUE(
            panel_->SendWithBadSum({paneldata::kBUS_BSTAT, bb::Area_State, 4, {2, 0, 0, 0}}));
        lastBroken = Clock::now();
        std::this_thread::sleep_for(50ms);
    }
    // The request the limit held back after the last broken frame still goes out.
    ASSERT_TRUE(
        Eventually([&] { return !Requests().empty() && Requests().back() >= lastBroken; }, 2s));
    std::this_thread::sleep_for(300ms);
    const std::vector<Clock::time_point> requests = Requests();
    EXPECT_GE(requests.size(), 3u);
    EXPECT_LE(requests.size(), 4u);
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i] - requests[i - 1], 950ms) << "request " << i;
}

// A command that changes a state, and the panel's echo of it: the BUS_BSTAT word it sends.
// The preparations touch distinct elements, so that every command can run on one panel.
struct EchoCase {
    const char* name;
    std::function<void(panelsim::PanelModel&)> prepare;
    std::function<void()> command;
    uint32_t echo;  // offset of the echo's word
    std::function<bool()> shown;
};
void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }

void AsIs(panelsim::PanelModel&) {}

const EchoCase kEchoes[] = {
    {"ArmArea", AsIs, [] { ArmArea(1); }, bb::Area_State + 4,
     [] { return GetAreaState(1) == kArmed; }},
    {"StayArmArea",
     [](auto& m) {
         m.WriteU32(bb::kNo, bb::Area_State + 8, 2);
         m.WriteU32(bb::kNo, bb::Area_is_Ready_to_Stay_Arm, 1u << 2);
     },
     [] { StayArmArea(2); }, bb::Area_State + 8, [] { return GetAreaState(2) == 0x8; }},
    {"DisarmArea", [](auto& m) { m.WriteU32(bb::kNo, bb::Area_State, 1); }, [] { DisarmArea(0); },
     bb::Area_State, [] { return GetAreaState(0) == kDisarmed; }},
    {"BypassZone", AsIs, [] { BypassZone(5); }, bb::Zone_is_Bypassed,
     [] { return (GetZoneState(5) & 0x100) != 0; }},
    {"ToggleOutput", AsIs, [] { ToggleOutput(2); }, bb::Output_is_On,
     [] { return GetOutputState(2) == 0x8; }},
    {"ToggleChime", AsIs, [] { ToggleChime(); }, bb::Chime_is_On,
     [] { return (GetGeneralAlarms() & 0x1000) != 0; }},
    {"ResetAreaAlarms", [](auto& m) { m.WriteU32(bb::kNo, bb::Area_in_zone_alarm, 1u << 3); },
     [] { ResetAreaAlarms(3); }, bb::Area_in_zone_alarm,
     [] { return (GetAreaState(3) & 0x80) == 0; }},
    {"ResetGeneralAlarms",
     [](auto& m) { m.WriteU32(bb::kNo, bb::System_Alarms, 1u << bb::System_Fire_Alarm_Bit); },
     [] { ResetGeneralAlarms(); }, bb::System_Alarms,
     [] { return (GetGeneralAlarms() & 0x1) == 0; }},
};

class LostEcho : public StateRefresh, public testing::WithParamInterface<EchoCase> {};

// Nothing is dropped when the echo is lost whole: without the request the getter keeps the old
// state, and the command that follows trusts it.
TEST_P(LostEcho, TheStatesAreAskedForOnceAndShowTheCommand) {
    ConnectAndWatchRequests(GetParam().prepare);
    ASSERT_FALSE(GetParam().shown());
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(paneldata::kBUS_BSTAT, GetParam().echo));
    GetParam().command();
    EXPECT_TRUE(Eventually(GetParam().shown));
    EXPECT_EQ(panel_->faults().FramesLost(), 1);
    EXPECT_EQ(Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, LostEcho, testing::ValuesIn(kEchoes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateRefresh, ALostArmEchoLeavesTheAreaThatCanBeDisarmed) {
    ConnectAndWatchRequests();
    panel_->faults().LoseToLibrary(
        panelsim::WireFrameOf(paneldata::kBUS_BSTAT, bb::Area_State + 4));
    ArmArea(1);
    ASSERT_TRUE(Eventually([] { return GetAreaState(1) == kArmed; }));
    panel_->ClearReceived();
    DisarmArea(1);
    EXPECT_TRUE(WaitForFrameAt(erk::kNo, erk::Ultimate_Area_Disarm_Request_Event, 2s));
    EXPECT_TRUE(Eventually([] { return GetAreaState(1) == kDisarmed; }));
}

// Every command's echo came: none asks for the states, a second after its command or later.
TEST_F(StateRefresh, ACleanLineAsksForNothing) {
    ConnectAndWatchRequests([](panelsim::PanelModel& m) {
        for (const EchoCase& c : kEchoes) c.prepare(m);
    });
    for (const EchoCase& c : kEchoes) c.command();
    for (const EchoCase& c : kEchoes) EXPECT_TRUE(Eventually(c.shown, 2s)) << c.name;
    std::this_thread::sleep_for(1300ms);
    EXPECT_TRUE(Requests().empty());
}

constexpr int kMedicalAlarm = 0x2;
bool MedicalAlarmShown() {
    return (GetGeneralAlarms() & kMedicalAlarm) != 0;
}

// The request for the states, or their answer, lost on the line after the panel's frame of a
// medical alarm came broken: the request is sent again a second after it went, until the
// answer comes.
struct LostAskCase {
    const char* name;
    std::function<void(panelsim::LineFaults&)> lose;
    size_t requestsTaken;  // by the panel, until the answer came
};
void PrintTo(const LostAskCase& c, std::ostream* out) {
    *out << c.name;
}

const LostAskCase kLostAsks[] = {
    {"TheRequest", [](panelsim::LineFaults& f) { f.LoseToPanel(panelsim::IsStatesRequest); }, 1},
    {"TheAnswer", [](panelsim::LineFaults& f) { f.LoseToLibrary(panelsim::WireStates()); }, 2},
    {"TheAnswerThreeTimes",
     [](panelsim::LineFaults& f) { f.LoseToLibrary(panelsim::WireStates(), 3); }, 4},
};

class LostAsk : public StateRefresh, public testing::WithParamInterface<LostAskCase> {};

TEST_P(LostAsk, IsAskedAgainUntilTheStatesCome) {
    ConnectAndWatchRequests();
    GetParam().lose(panel_->faults());
    panel_->faults().BreakToLibrary(
        panelsim::WireFrameOf(paneldata::kBUS_BSTAT, bb::System_Alarms));
    PanelChanges(bb::System_Alarms, 1u << bb::System_Medical_Alarm_Bit);
    const Clock::time_point broken = Clock::now();
    const size_t lost = GetParam().requestsTaken;  // one a second, the first at once
    ASSERT_TRUE(Eventually(MedicalAlarmShown, std::chrono::seconds(lost + 1)));
    EXPECT_LT(Clock::now() - broken, std::chrono::milliseconds(1000 * lost + 500));
    EXPECT_EQ(Requests().size(), GetParam().requestsTaken);
    const std::vector<Clock::time_point> requests = Requests();
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i] - requests[i - 1], 950ms) << "request " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, LostAsk, testing::ValuesIn(kLostAsks),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is dropped when the panel's frame is lost whole, and no command awaits it: the
// periodic read of the states finds the change within 10 s, also one lost right after a read.
TEST_F(StateRefresh, AChangeOfThePanelLostWholeIsSeenWithinTenSeconds) {
    ConnectAndWatchRequests();
    ASSERT_TRUE(panel_->SendWithBadSum({paneldata::kBUS_BSTAT, bb::Output_is_On, 4, {0, 0, 0, 0}}));
    ASSERT_TRUE(Eventually([this] { return Requests().size() == 1; }));
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(paneldata::kBUS_BSTAT, bb::System_Alarms));
    PanelChanges(bb::System_Alarms, 1u << bb::System_Medical_Alarm_Bit);
    Clock::time_point lost;
    ASSERT_TRUE(WaitForLost(1, &lost));
    EXPECT_FALSE(MedicalAlarmShown());
    EXPECT_TRUE(Eventually(MedicalAlarmShown, 10s));
    EXPECT_LT(Clock::now() - lost, 10s);
    EXPECT_EQ(Requests().size(), 2u);
}

}  // namespace
}  // namespace commandtest
