// Commands and state getters end to end: each command's frame as the simulated panel received
// it, the panel's answer reaching the getters, and limited access.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/fields.h"

namespace commandtest {
namespace {

namespace bb = paneldata::bus_bstat;

// Drives the commands and getters over a connection to the simulated panel and checks both ends. A
// table row prepares the panel's model, calls a command, lists the requests the panel must receive
// and may add a check of what the getters show afterwards. Separate tests cover the restart order,
// a custom frame, state changes that start at the panel, and limited access. The panel works
// alongside the test, so results are waited for or polled, and a known last frame serves as proof
// that earlier ones have arrived.
struct LinkCommandCase {
    const char* name;
    std::function<void(panelsim::PanelModel&)> prepare;
    std::function<void()> command;
    std::vector<Request> frames;
    // What the getters show once the panel carried the command out (none: nothing to show).
    std::function<bool()> shown;
};
void PrintTo(const LinkCommandCase& c, std::ostream* out) { *out << c.name; }

void AsIs(panelsim::PanelModel&) {}

// The getters return their own codes, not the panel's words: an area whose state word is 1 reads
// as 0x4, and one disarmed and ready as 0x50. Bypass and chime are tested with a mask because
// other flags may stand beside them.
const LinkCommandCase kLinkCommands[] = {
    {"ArmArea", AsIs, [] { ArmArea(0); }, {{27, 4, 0x1}}, [] { return GetAreaState(0) == 0x4; }},
    {"StayArmArea", [](auto& m) { m.WriteU32(2, bb::Area_is_Ready_to_Stay_Arm, 0x2); },
     [] { StayArmArea(1); }, {{27, 8, 0x2}}, [] { return GetAreaState(1) == 0x8; }},
    {"DisarmArea", [](auto& m) { m.WriteU32(2, bb::Area_State, 1); }, [] { DisarmArea(0); },
     {{27, 12, 0x1}}, [] { return GetAreaState(0) == 0x50; }},
    {"ResetAreaAlarms", AsIs, [] { ResetAreaAlarms(1); }, {{27, 16, 0x2}}, nullptr},
    {"ResetGeneralAlarms", AsIs, [] { ResetGeneralAlarms(); }, {{27, 0, 0x40}, {17, 228, 0x100}},
     nullptr},
    {"BypassZone", AsIs, [] { BypassZone(5); }, {{17, 144, 0x20}},
     [] { return (GetZoneState(5) & 0x100) != 0; }},
    {"BypassGroup", AsIs, [] { BypassGroup(); }, {{17, 148, 0x100}}, nullptr},
    {"ToggleOutputOn", AsIs, [] { ToggleOutput(2); }, {{27, 20, 0x4}},
     [] { return GetOutputState(2) == 0x8; }},
    {"ToggleOutputOff", [](auto& m) { m.WriteU32(2, bb::Output_is_On, 0x4); },
     [] { ToggleOutput(2); }, {{27, 24, 0x4}}, [] { return GetOutputState(2) == 0; }},
    {"ToggleChime", AsIs, [] { ToggleChime(); }, {{17, 0, 0x4}},
     [] { return (GetGeneralAlarms() & 0x1000) != 0; }},
    {"SetAreaDelinquencyAlarm", AsIs, [] { SetAreaDelinquencyAlarm(3); }, {{1, 848, 0x8}}, nullptr},
    {"SetUpdateCanBusAfterConfig", AsIs, [] { SetUpdateCanBusAfterConfig(0); }, {{2, 0, 0x8}},
     nullptr},
    {"SetUpdateIPAfterConfig", AsIs, [] { SetUpdateIPAfterConfig(); }, {{1, 2868, 0x200}}, nullptr},
    {"GetMemoryLog", AsIs, [] { GetMemoryLog(0); }, {{17, 256, 0x100}}, nullptr},
};

class LinkCommands : public PanelLink, public testing::WithParamInterface<LinkCommandCase> {};

TEST_P(LinkCommands, PanelReceivesTheRequestAndItsAnswerIsShown) {
    StartPanel();
    // Done before Connect, so the library already knows this state when the command checks it;
    // DisarmArea would send nothing for an area it believes disarmed.
    GetParam().prepare(panel_->model());
    ASSERT_EQ(Connect(), 1);
    // Forgets the traffic of connecting, which could otherwise be taken for the command's own.
    panel_->ClearReceived();
    GetParam().command();
    // Frames arrive in the order sent, so once the last one is there the earlier ones are too: for
    // ResetGeneralAlarms, 17/228 comes after 27/0. A row must list at least one frame, as back()
    // on an empty vector is undefined.
    const Request& last = GetParam().frames.back();
    ASSERT_TRUE(WaitForFrameAt(last.structure, last.offset));
    EXPECT_EQ(RequestsLike(GetParam().frames), GetParam().frames);
    // A row with nullptr gives an empty std::function, which tests false here and would throw if
    // called.
    if (GetParam().shown) {
        EXPECT_TRUE(Eventually(GetParam().shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkCommands, testing::ValuesIn(kLinkCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelLink, RestartOrderIsFollowedByTheLogOut) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    panel_->ClearReceived();
    RestartCP();
    panelsim::SimFrame restart;
    ASSERT_TRUE(WaitForFrameAt(57, 0, 5s, &restart));
    EXPECT_EQ(restart.count, 0);
    EXPECT_EQ(restart.data, std::vector<uint8_t>(4, 0));
    // The log-out is told by its value of 0 as well as its structure.
    ASSERT_TRUE(panel_->WaitForFrame([](const auto& f) { return f.structure == 55 && f.value() == 0; }, 5s));
    EXPECT_EQ(DisconnectCP(), 0);
}

TEST_F(PanelLink, CustomFrameArrivesAsGivenAndIsStored) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    // Low byte first, so the panel's model reads these four bytes as 0x12345678.
    const uint8_t value[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(SendCustomInfo(1, 400, 4, value, 4), 1);
    panelsim::SimFrame frame;
    ASSERT_TRUE(WaitForFrameAt(1, 400, 5s, &frame));
    EXPECT_EQ(frame.count, 4);
    // Polled, because the panel may have recorded the frame before its model holds the value.
    EXPECT_TRUE(Eventually([&] { return panel_->model().ReadU32(1, 400) == 0x12345678u; }));
}

TEST_F(PanelLink, GettersFollowThePanelsZoneAreaAndOutput) {
    StartPanel();
    // Gives zone 3 an area before the library connects, so it counts as used and starts at 0. Zone
    // 20 has none and shows 0x200 at the end.
    panel_->model().WriteU32(0, paneldata::cfg::Zone_Assigned_to_Area, 1u << 3);
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(GetZoneState(3), 0);
    EXPECT_EQ(GetAreaState(1), 0x50);
    EXPECT_EQ(GetOutputState(4), 0);
    // The zone's tamper becomes a show flag through the keypad logic; open and bypass are direct.
    panel_->SendWord(2, bb::Zone_Tamper_Alarm, 4, 1u << 3);
    panel_->SendWord(2, bb::Display_Open_Zone, 4, 1u << 3);
    // Four bytes on from the first state word is the word of area 1.
    panel_->SendWord(2, bb::Area_State + 4, 4, 1);
    panel_->SendWord(2, bb::Output_is_On, 4, 1u << 4);
    // The two flags come from two separate words, so the value may pass through a single flag
    // before it reaches 0x3.
    EXPECT_TRUE(Eventually([] { return GetZoneState(3) == 0x3; })) << GetZoneState(3);
    EXPECT_TRUE(Eventually([] { return GetAreaState(1) == 0x4; })) << GetAreaState(1);
    EXPECT_TRUE(Eventually([] { return GetOutputState(4) == 0x8; })) << GetOutputState(4);
    // A zone the configuration does not use.
    EXPECT_EQ(GetZoneState(20) & 0x200, 0x200);
}

TEST_F(PanelLink, LimitedAccessRefusesWhatItGuards) {
    panelsim::SimulatorOptions options;
    // Makes the panel grant limited access at log-in, which Connect reports as 2 instead of 1.
    options.logInAnswer = panelsim::LogInAnswer::kLimitedAccess;
    StartPanel(options);
    ASSERT_EQ(Connect(), 2);
    // What the keypad logic sends at the start has gone out before this mark arrives.
    SetAreaDelinquencyAlarm(1);
    ASSERT_TRUE(WaitForFrameAt(1, 848));
    // Also removes the mark just awaited, so the later wait for 1/848 can only be met by the
    // second one.
    panel_->ClearReceived();
    ArmArea(0);
    DisarmArea(0);
    StayArmArea(0);
    ResetAreaAlarms(0);
    ResetGeneralAlarms();
    BypassZone(1);
    BypassGroup();
    ToggleOutput(1);
    ToggleChime();
    SetRestartNetworkAfterConfig();
    SetUpdateIPAfterConfig();
    SetUpdateCanBusAfterConfig(0);
    ExitConfigMode();
    // A fill that a stray write would disturb; the whole buffer is compared once the calls are
    // done.
    std::vector<uint8_t> buffer(10680, 0xA5);
    EXPECT_EQ(SetRadioZonesConfig(buffer.data()), 0);
    EXPECT_EQ(SetKeypadIDsList(buffer.data()), 0);
    EXPECT_EQ(SetConfiguration(buffer.data()), 0);
    EXPECT_EQ(EnterConfigMode("5555", "1234"), 0);
    // These two getters return 1 even here, so the result alone does not tell that data was
    // delivered; the untouched buffer does.
    EXPECT_EQ(GetConfiguration(buffer.data(), unsigned(buffer.size())), 1);
    EXPECT_EQ(GetPendantIDsList(buffer.data(), 96), 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(10680, 0xA5));
    // Under limited access the state getters give 0, even for an area, which would read 0x50 when
    // idle under full access.
    for (int (*getter)(int) : {GetZoneState, GetOutputState, GetAreaState, GetKeypadState,
                               GetUserState, GetModuleState, GetExtenderState})
        EXPECT_EQ(getter(0), 0);
    EXPECT_EQ(GetGeneralAlarms(), 0);

    // Unguarded: the delinquency alarm marks the end of everything sent before it.
    SetAreaDelinquencyAlarm(0);
    ASSERT_TRUE(WaitForFrameAt(1, 848));
    for (const panelsim::SimFrame& f : panel_->Received()) {
        // A frame to 27/0 with the value 2 is a registration and no command, so it may turn up
        // among the received frames.
        const bool registration = f.structure == 27 && f.offset == 0 && f.value() == 2;
        // Names what must not have arrived: a refused ArmArea(0), for example, would show as 27/4.
        // Frames to 17/160 and the marks at 1/848 are let through, as are structures not named
        // here.
        const bool command = (f.structure == 27 && !registration) || f.structure == 0 || f.structure == 2 ||
                             (f.structure == 17 && f.offset != 160) ||
                             (f.structure == 1 && f.offset != 848);
        EXPECT_FALSE(command) << int(f.structure) << "/" << f.offset;
    }
}

}  // namespace
}  // namespace commandtest
