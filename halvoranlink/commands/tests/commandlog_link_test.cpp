// The simulated panel logs the commands it carries out as a panel does: each command's event
// arrives live and is the newest line of the memory log.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/fields.h"

namespace commandtest {
namespace {

namespace bb = paneldata::bus_bstat;

// Checks that a command leaves the same trace twice: as a live event and as a line of the memory
// log. A row prepares the simulated panel's model, and the test then connects, issues the command,
// waits for the event and asks for the log. The preparation has to come before Connect, since the
// commands judge by the state the library took over from the panel. Events arrive on their own
// time through the shared recorder, so each read of it follows a wait.
struct LoggedCommandCase {
    const char* name;
    std::function<void(panelsim::PanelModel&)> prepare;
    std::function<void()> command;
    const char* event;  // the event part of the line, after the time
};
void PrintTo(const LoggedCommandCase& c, std::ostream* out) { *out << c.name; }

// For rows content with the panel's starting state; prepare is called unconditionally, so it
// cannot be left empty.
void AsIs(panelsim::PanelModel&) {}

// Zone 3 of area 1 in alarm.
void ZoneThreeInAlarm(panelsim::PanelModel& m) {
    // Bit 2 is zone 3, because the words count zones from 0 and the log text from 1.
    m.WriteU32(0, paneldata::cfg::Zone_Assigned_to_Area, 1u << 2);
    m.WriteU32(2, bb::Open_Zone_Alarm, 1u << 2);
    m.WriteU32(2, bb::Area_in_zone_alarm, 1);
}

// Arguments count from 0 and the texts from 1, so BypassZone(5) logs zone 6. The same call on a
// zone whose bypass bit is already set (1 << 5) logs the restore instead.
const LoggedCommandCase kLoggedCommands[] = {
    {"ArmArea", AsIs, [] { ArmArea(0); }, "Area 1 Remote Arm"},
    {"StayArmArea", [](auto& m) { m.WriteU32(2, bb::Area_is_Ready_to_Stay_Arm, 0x2); },
     [] { StayArmArea(1); }, "Area 2 Remote Arm"},
    {"DisarmArea", [](auto& m) { m.WriteU32(2, bb::Area_State, 1); }, [] { DisarmArea(0); },
     "Area 1 Remote Disarm"},
    {"BypassZone", AsIs, [] { BypassZone(5); }, "Zone 6 Bypass"},
    {"UnbypassZone", [](auto& m) { m.WriteU32(2, bb::Zone_is_Bypassed, 1u << 5); },
     [] { BypassZone(5); }, "Zone 6 Bypass Restore"},
    {"ToggleOutputOn", AsIs, [] { ToggleOutput(2); }, "Output 3 activated by remote control"},
    {"ToggleOutputOff", [](auto& m) { m.WriteU32(2, bb::Output_is_On, 0x4); },
     [] { ToggleOutput(2); }, "Output 3 deactivated by remote control"},
    {"ResetAreaAlarms", ZoneThreeInAlarm, [] { ResetAreaAlarms(0); }, "Zone 3 Restore in Area 1"},
    {"ResetGeneralAlarms",
     [](auto& m) { m.WriteU32(2, bb::System_Alarms, 1u << bb::System_Fire_Alarm_Bit); },
     [] { ResetGeneralAlarms(); }, "Fire Alarm Reset"},
};

// PanelLink is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class LoggedCommands : public PanelLink, public testing::WithParamInterface<LoggedCommandCase> {};

// Cuts after the first " - ", which is three characters long. A line without it comes back whole,
// so the failed comparison shows it.
std::string EventPart(const std::string& line) {
    const size_t dash = line.find(" - ");
    return dash == std::string::npos ? line : line.substr(dash + 3);
}

TEST_P(LoggedCommands, EventArrivesLiveAndIsTheNewestInTheLog) {
    StartPanel();
    GetParam().prepare(panel_->model());
    ASSERT_EQ(Connect(), 1);
    GetParam().command();
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_NEW_EVENT, 1, 5s));
    const std::string live = recorder_.OfType(PANEL_EVENT_NEW_EVENT)[0].text;
    EXPECT_EQ(EventPart(live), GetParam().event) << live;
    GetMemoryLog(0);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_RECORD, 1, 5s));
    // Compares the whole line, time included, so an event logged anew with another time would
    // fail.
    EXPECT_EQ(recorder_.OfType(PANEL_EVENT_LOG_RECORD)[0].text, live);
}

INSTANTIATE_TEST_SUITE_P(Commands, LoggedCommands, testing::ValuesIn(kLoggedCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace commandtest
