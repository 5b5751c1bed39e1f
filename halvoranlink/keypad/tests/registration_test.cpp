// Registration with the panel and the keep-alive, counted in passes that carry a tick.

#include <vector>

#include "halvoranlink/keypad/tests/keypadfixture.h"

namespace keypadtest {
namespace {

namespace pd = paneldata;
namespace ks = pd::kstat;
namespace ek = pd::evt_keypad;

// The registration request of structure 27 is bit 1 of its flags word at offset 0, hence mask 0x2.
const SentFrame kRegistration = BitFrame(27, 0, 0x2);

SentFrame LiveFrame(uint32_t keypad) { return BitFrame(17, ek::Keypad_Live_Event, 1u << keypad); }

class RegistrationTest : public KeypadLogicTest {
protected:
    // The keypad ticks (1-based) on which a frame equal to expected was sent, over count ticks.
    std::vector<int> TicksSending(const SentFrame& expected, int count) {
        std::vector<int> ticks;
        for (int tick = 1; tick <= count; ++tick) {
            KeypadTick();
            for (const SentFrame& frame : TakeFrames()) {
                // A tick is listed once per matching frame, so a request sent twice in one tick
                // shows up as a repeated number. Other frames are dropped.
                if (frame == expected) ticks.push_back(tick);
            }
        }
        return ticks;
    }
};

TEST_F(RegistrationTest, StartEventSendsTheRemoteKeypadRegistrationOnce) {
    // Leaves traces of an earlier session in the mode, menu, attempt count and flags, so that the
    // checks below prove the start event resets them.
    SetKstat(ks::Keypad_Mode + 4 * 8, 2);
    SetMenuMode(ks::Memory_View_Mode_Bit);
    SetKstat(ks::Code_Attempts_Word, 3);
    pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Wizard_Mode_Bit);
    pd::SetBits(pd::stat::kNo, pd::stat::Save_CFG_in_Progress, 1u << pd::stat::Save_CFG_in_Progress_Bit);

    Start();

    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{kRegistration});
    EXPECT_EQ(KeypadMode(), 1u);
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
    EXPECT_EQ(CodeAttempts(), 0u);
    EXPECT_FALSE(KeypadFlag(ks::Wizard_Mode_Bit));
    // Keypad 8 does not wait for registration after its start, unlike the bus keypads tested
    // below.
    EXPECT_FALSE(KeypadFlag(ks::Wait_for_Registration_Bit));
    EXPECT_FALSE(pd::TestBit(pd::stat::kNo, pd::stat::Save_CFG_in_Progress, pd::stat::Save_CFG_in_Progress_Bit));
}

TEST_F(RegistrationTest, NoRegistrationWhileANetworkRestartIsOrdered) {
    pd::SetBits(pd::stat::kNo, pd::stat::Restart_Network, 1u << pd::stat::Restart_Network_Bit);
    Start();
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(RegistrationTest, PanelRestartRegistersAgain) {
    ConfigReceived();
    SetMenuMode(ks::Waiting_Mode_Bit);
    pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Wait_for_Registration_Bit);
    RaisePanelFlag(pd::evt_panel::Panel_Restart_Event_Bit);
    Run();
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{kRegistration});
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
    EXPECT_FALSE(KeypadFlag(ks::Wait_for_Registration_Bit));
}

TEST_F(RegistrationTest, PanelRestartRegistersABusKeypadWithItsOwnRequest) {
    SetKstat(ks::This_Keypad, 4);
    RaisePanelFlag(pd::evt_panel::Panel_Restart_Event_Bit);
    Run();
    // A bus keypad registers through structure 17 with its own bit, here 0x10 for keypad 4, and
    // not through the flags of structure 27.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Keypad_Registration_Event, 1u << 4)});
    EXPECT_EQ(KeypadMode(4), 1u);
}

TEST_F(RegistrationTest, NoKeepAliveBeforeTheConfigurationArrived) {
    Start();
    TakeFrames();
    // In Work_Mode 120 ticks make 480 passes, enough for eight keep-alives if the missing
    // configuration did not hold them back.
    EXPECT_TRUE(TicksSending(LiveFrame(8), 120).empty());
}

struct KeepAliveCase {
    const char* name;
    int menuMode;
    std::vector<int> ticks;  // keypad ticks that send the keep-alive
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const KeepAliveCase& c, std::ostream* os) { *os << c.name; }

class KeepAliveTest : public RegistrationTest, public ::testing::WithParamInterface<KeepAliveCase> {};

// Four passes per tick in Work_Mode (one per area), one pass in any other menu mode.
TEST_P(KeepAliveTest, KeepAliveEverySixtyPassesWithAKeypadTick) {
    Start();
    ConfigReceived();
    TakeFrames();
    // Set after Start(), which puts the menu back into Work_Mode.
    SetMenuMode(GetParam().menuMode);
    EXPECT_EQ(TicksSending(LiveFrame(8), 130), GetParam().ticks);
}

// The keep-alive is due every 60 passes. At four passes per tick that is every 15 ticks, eight
// times in 130; at one pass per tick it is every 60 ticks, so twice.
INSTANTIATE_TEST_SUITE_P(
    MenuModes, KeepAliveTest,
    ::testing::Values(KeepAliveCase{"WorkMode", ks::Work_Mode_Bit, {15, 30, 45, 60, 75, 90, 105, 120}},
                      KeepAliveCase{"ControlMenu", ks::Control_Menu_Mode_Bit, {60, 120}},
                      KeepAliveCase{"LocalConfig", ks::Local_Config_Mode_Bit, {60, 120}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, KeepAliveStopsWhileWaitingForRegistration) {
    Start();
    ConfigReceived();
    TakeFrames();
    pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Wait_for_Registration_Bit);
    EXPECT_TRUE(TicksSending(LiveFrame(8), 40).empty());
    // The value is unsigned, so counting on past 0 would wrap it to a huge number.
    EXPECT_EQ(Kstat(84), 0u) << "the countdown stops at 0";
}

TEST_F(RegistrationTest, BusKeypadRegistersAfterTheDelayThenEveryTwelvePasses) {
    SetKstat(ks::This_Keypad, 3);
    Start();
    EXPECT_TRUE(KeypadFlag(ks::Wait_for_Registration_Bit));
    EXPECT_TRUE(TakeFrames().empty()) << "a bus keypad waits before it asks";
    const SentFrame registration = BitFrame(17, ek::Keypad_Registration_Event, 1u << 3);
    // Twelve passes are three ticks in Work_Mode, so after the first request on tick 1 the repeats
    // fall on ticks 4, 7 and 10.
    EXPECT_EQ(TicksSending(registration, 10), (std::vector<int>{1, 4, 7, 10}));

    ConfigReceived();
    EXPECT_FALSE(KeypadFlag(ks::Wait_for_Registration_Bit));
    TakeFrames();
    // The configuration counts as the panel's answer and ends the wait, so the request must stop
    // for good.
    EXPECT_EQ(TicksSending(registration, 15), std::vector<int>{});
}

TEST_F(RegistrationTest, BusKeypadKeepAliveCarriesItsOwnBit) {
    SetKstat(ks::This_Keypad, 5);
    Start();
    ConfigReceived();
    TakeFrames();
    EXPECT_EQ(TicksSending(LiveFrame(5), 30), (std::vector<int>{15, 30}));
}

TEST_F(RegistrationTest, UnpairedKeypadAsksToBePairedUntilItIs) {
    // Paired keypads are numbered 0 to 8, so 12 stands for one the panel has not yet given a
    // place.
    SetKstat(ks::This_Keypad, 12);
    Start();
    EXPECT_TRUE(KeypadFlag(ks::Wait_for_Registration_Bit));
    EXPECT_EQ(Stat(pd::stat::Display_Time_Countdown), 6u);
    const SentFrame pairing = BitFrame(17, ek::Flags, 1u << ek::Nonpaired_Keypad_Registration_Event_Bit);
    EXPECT_EQ(TicksSending(pairing, 7), (std::vector<int>{1, 4, 7}));
    // An unpaired keypad reports no keep-alive and takes no keys.
    ConfigReceived();
    Press(kQuickArm);
    // Pairing requests may go on, so they are allowed here; an arm frame from the key or a
    // keep-alive would fail the comparison.
    for (const SentFrame& frame : TakeFrames()) EXPECT_EQ(frame, pairing);
}

TEST_F(RegistrationTest, CommandChannelZeroDropsTheRequest) {
    pd::WriteU32(pd::stat::kNo, pd::stat::Command_Channel, 0);
    Start();
    EXPECT_TRUE(TakeFrames().empty());
    // The channel works again from here on, so a request kept from the start would leave in one of
    // the next two runs.
    pd::WriteU32(pd::stat::kNo, pd::stat::Command_Channel, 30);
    Run();
    KeypadTick();
    EXPECT_TRUE(TakeFrames().empty()) << "a dropped request is not sent later";
}

}  // namespace
}  // namespace keypadtest
