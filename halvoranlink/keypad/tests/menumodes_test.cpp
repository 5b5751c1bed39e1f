// Menu-mode and keypad-mode transitions: keys in each menu mode, the code checks before a view
// or an action, the panel's answers in Waiting_Mode and the panel's own requests.

#include <functional>
#include <vector>

#include "halvoranlink/keypad/tests/keypadfixture.h"

namespace keypadtest {
namespace {

namespace pd = paneldata;
namespace ks = pd::kstat;
namespace ek = pd::evt_keypad;
namespace ep = pd::evt_panel;
namespace cf = pd::cfg;

// The field holds one 32-bit word per keypad with one bit per area, so + 32 (4 bytes times 8) is
// keypad 8's word. ArmFrame(1) asks for area 0 and ArmFrame(8) for area 3.
SentFrame ArmFrame(uint32_t areaMask) { return BitFrame(17, ek::Area_Arm_Keypad_Request_Event + 32, areaMask); }

// The start and end modes are bit numbers in the menu word, not masks. The end mode and the frames
// are those after the whole iteration, so they include what later area passes do with the same
// key.
struct KeyCase {
    const char* name;
    int startMode;
    uint32_t key;
    int endMode;
    // Compared exactly and in sending order; an empty list asserts that the key sends nothing.
    std::vector<SentFrame> frames;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MenuKeyTest : public KeypadLogicTest, public ::testing::WithParamInterface<KeyCase> {};

// In Work_Mode a key is handled once per area pass; a key that lands back in Work_Mode is
// therefore handled again by the next area pass of the same iteration.
TEST_P(MenuKeyTest, KeyLeadsToTheNextMenuMode) {
    const KeyCase& c = GetParam();
    SetMenuMode(c.startMode);
    Press(c.key);
    EXPECT_TRUE(InMenuMode(c.endMode)) << std::hex << "menu word 0x" << MenuMode();
    EXPECT_EQ(TakeFrames(), c.frames);
    // These keys move only the menu mode: the keypad must stay in mode 1, the mode a rejected
    // configuration request also leaves it in.
    EXPECT_EQ(KeypadMode(), 1u);
}

// Several end modes follow from the repeated passes. Quick arm keeps Work_Mode, so all four areas
// get a frame; from the zone view the first pass arms area 0 and falls back to Work_Mode, and
// areas 1 to 3 follow. Confirm in the control menu arms area 0 only, because the next pass meets
// the key in Work_Mode, where it opens the trouble view and so ends the area passes.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(
        KeyCase{"WorkControlMenu", ks::Work_Mode_Bit, kControlMenu, ks::Control_Menu_Mode_Bit, {}},
        KeyCase{"WorkHelp", ks::Work_Mode_Bit, kHelp, ks::Function_Buttons_Help_Mode_Bit, {}},
        KeyCase{"WorkOpenZones", ks::Work_Mode_Bit, kPrevious, ks::Zone_View_Mode_Bit, {}},
        KeyCase{"WorkOutputControl", ks::Work_Mode_Bit, kNext, ks::Output_Control_Mode_Bit, {}},
        KeyCase{"WorkViewStatus", ks::Work_Mode_Bit, kViewStatus, ks::Trouble_View_Mode_Bit, {}},
        KeyCase{"WorkConfirm", ks::Work_Mode_Bit, kConfirm, ks::Trouble_View_Mode_Bit, {}},
        KeyCase{"WorkQuickArmArmsEveryArea", ks::Work_Mode_Bit, kQuickArm, ks::Work_Mode_Bit,
                {ArmFrame(1), ArmFrame(2), ArmFrame(4), ArmFrame(8)}},
        KeyCase{"WorkBackDoesNothing", ks::Work_Mode_Bit, kBack, ks::Work_Mode_Bit, {}},
        KeyCase{"ControlMenuDigit", ks::Control_Menu_Mode_Bit, 4, ks::User_Password_Mode_Bit, {}},
        KeyCase{"ControlMenuConfirmRunsArm", ks::Control_Menu_Mode_Bit, kConfirm2, ks::Trouble_View_Mode_Bit,
                {ArmFrame(1)}},
        KeyCase{"ControlMenuOtherKey", ks::Control_Menu_Mode_Bit, kButton2, ks::Control_Menu_Mode_Bit, {}},
        KeyCase{"ZoneViewQuickArm", ks::Zone_View_Mode_Bit, kQuickArm, ks::Work_Mode_Bit,
                {ArmFrame(1), ArmFrame(2), ArmFrame(4), ArmFrame(8)}},
        KeyCase{"ZoneViewConfirm", ks::Zone_View_Mode_Bit, kConfirm, ks::Zone_View_Mode_Bit, {}},
        KeyCase{"TroubleViewStatus", ks::Trouble_View_Mode_Bit, kViewStatus, ks::Trouble_View_Mode_Bit, {}},
        KeyCase{"MemoryPrevious", ks::Memory_View_Mode_Bit, kPrevious, ks::Memory_View_Mode_Bit,
                {BitFrame(17, ek::Prev_Log_To_View_Event, 0x100)}},
        KeyCase{"MemoryNext", ks::Memory_View_Mode_Bit, kNext, ks::Memory_View_Mode_Bit,
                {BitFrame(17, ek::Next_Log_To_View_Event, 0x100)}},
        KeyCase{"MemoryFilter", ks::Memory_View_Mode_Bit, kHelp, ks::Memory_Filter_Mode_Bit, {}},
        KeyCase{"MemoryBack", ks::Memory_View_Mode_Bit, kBack, ks::Work_Mode_Bit, {}},
        KeyCase{"MemoryDigit", ks::Memory_View_Mode_Bit, 7, ks::Memory_View_Mode_Bit, {}},
        KeyCase{"FilterBack", ks::Memory_Filter_Mode_Bit, kBack, ks::Memory_View_Mode_Bit,
                {BitFrame(17, ek::First_Log_To_View_Event, 0x100)}},
        KeyCase{"FilterOther", ks::Memory_Filter_Mode_Bit, kConfirm, ks::Memory_Filter_Mode_Bit, {}},
        KeyCase{"OutputControlAnyKey", ks::Output_Control_Mode_Bit, kQuickArm, ks::Output_Control_Mode_Bit, {}},
        KeyCase{"SaveFailedAnyKey", ks::Save_CFG_Failed_Mode_Bit, kBack, ks::Save_CFG_Failed_Mode_Bit, {}},
        KeyCase{"WaitingAnyKey", ks::Waiting_Mode_Bit, kConfigKey, ks::Waiting_Mode_Bit, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadLogicTest, MenuWordWithNoModeTakesNoKeys) {
    // Writes the whole word, so no menu mode bit is left set and no mode's key handling may match.
    SetKstat(ks::Menu_Mode, 0x3);
    // Quick arm is a telling key here: handled as in Work_Mode it would send four arm frames.
    Press(kQuickArm);
    EXPECT_EQ(MenuMode(), 0x3u);
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(KeypadLogicTest, NoKeyCodeChangesNothing) {
    // In the control menu a digit moves on to the user code entry, so a missing key taken for a
    // digit would show as a changed mode.
    SetMenuMode(ks::Control_Menu_Mode_Bit);
    Press(kNoKey);
    EXPECT_TRUE(InMenuMode(ks::Control_Menu_Mode_Bit));
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(KeypadLogicTest, KeypadInConfigurationModeTakesOnlyTheAlarmKeys) {
    // Modes 2, 4 and 8 are the ones the panel's enabling answers lead to, and 0 is a word with no
    // mode set. Both keys pressed first have a visible effect in mode 1: one sends arm frames, the
    // other opens the control menu.
    for (uint32_t mode : {2u, 4u, 8u, 0u}) {
        SetKstat(ks::Keypad_Mode + 4 * 8, mode);
        Press(kQuickArm);
        Press(kControlMenu);
        EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit)) << mode;
        EXPECT_TRUE(TakeFrames().empty()) << mode;
        Press(kPanic);
        EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Panic_Notify_Event, 0x100)}) << mode;
    }
}

TEST_F(KeypadLogicTest, KeyDuringAMutableOutputAlarmIsReported) {
    SetBusBit(pd::bus_bstat::Output_in_Alarm, 3);
    // Back does nothing in Work_Mode, so a frame seen after it can come only from the check for a
    // sounding output.
    Press(kBack);
    EXPECT_TRUE(TakeFrames().empty()) << "the output's mute option is clear";
    // The option is held per output, so it must be set for output 3, the one in alarm.
    SetCfgBit(cf::Mute_for_10_sec_on_key_press_if_alarm, 3);
    Press(kBack);
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Keypress_When_Alarm_Event, 0x100)});
}

// Pairs a local event bit, raised in the system event structure, with the offset of the keypad
// event field that must carry it to the panel.
struct LocalEventCase {
    const char* name;
    int systemBit;
    uint32_t request;  // EVT_Keypad_Event field reported for this keypad
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const LocalEventCase& c, std::ostream* os) { *os << c.name; }

class LocalKeypadEventTest : public KeypadLogicTest, public ::testing::WithParamInterface<LocalEventCase> {};

TEST_P(LocalKeypadEventTest, LocalEventIsReportedForThisKeypad) {
    // A number other than the usual 8 shows that the reported bit is taken from This_Keypad:
    // keypad 6 must send mask 0x40, not 0x100.
    SetKstat(ks::This_Keypad, 6);
    RaiseSystem(GetParam().systemBit);
    Run();
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, GetParam().request, 1u << 6)});
}

INSTANTIATE_TEST_SUITE_P(
    Events, LocalKeypadEventTest,
    ::testing::Values(
        LocalEventCase{"Tamper", pd::evt_system::Local_Keypad_Tamper_Event_Bit, ek::Keypad_Tamper_Event},
        LocalEventCase{"BatteryLow", pd::evt_system::Local_Keypad_Battery_Low_Event_Bit, ek::Keypad_Battery_Low_Event},
        LocalEventCase{"BatteryOk", pd::evt_system::Local_Keypad_Battery_OK_Event_Bit, ek::Keypad_Battery_OK_Event}),
    [](const auto& info) { return std::string(info.param.name); });

// One code entry: the password mode it starts in, the rights and code used, and the outcome after
// all area passes. A refusal is therefore seen through what the next pass does with the confirm
// key.
struct CheckedCodeCase {
    const char* name;
    int mode;
    std::function<void()> rights;  // given to user 2 (active, code kUserCode) beyond its code
    uint32_t code;
    int endMode;
    std::vector<SentFrame> frames;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const CheckedCodeCase& c, std::ostream* os) { *os << c.name; }

class CheckedCodeTest : public KeypadLogicTest, public ::testing::WithParamInterface<CheckedCodeCase> {};

TEST_P(CheckedCodeTest, ConfirmedCodeOpensTheView) {
    const CheckedCodeCase& c = GetParam();
    // Codes take one word per user, so + 8 is user 2's. The user must also be marked active on the
    // bus; rights() then adds what the case is about.
    SetCfg(cf::user_code + 8, kUserCode);
    SetBusBit(pd::bus_bstat::Active_User, 2);
    c.rights();
    SetMenuMode(c.mode);
    PressWithCode(kConfirm, c.code);
    EXPECT_TRUE(InMenuMode(c.endMode)) << std::hex << "menu word 0x" << MenuMode();
    EXPECT_EQ(TakeFrames(), c.frames);
}

// The right helpers build on one another, so each case names just the highest right it needs. Bit
// 2 is user 2 in each of these words.
void KeypadUser() { SetCfgBit(cf::Keypad_User, 2); }
void Viewer() {
    KeypadUser();
    SetCfgBit(cf::User_can_view_memory, 2);
}
// The operating right has one word per keypad with a bit per user, hence + 32 for keypad 8.
void Operator() {
    KeypadUser();
    SetCfgBit(cf::User_can_operate_at_keypad + 32, 2);
}
// The first word of the assignment belongs to area 0, the area the first pass handles. Without
// this bit the bypass view is refused even to an operator.
void AreaOperator() {
    Operator();
    SetCfgBit(cf::User_Assigned_To_Area, 2);
}
// Calling an empty std::function throws, so a case without rights still passes a function.
void NoRights() {}

// A wrong code keeps the password mode so that it can be keyed again, while a right code without
// the needed right falls back to Work_Mode. The group bypass has no view of its own: it sends its
// request and also returns to Work_Mode, so the confirm key then opens the trouble view just as
// after a refusal.
INSTANTIATE_TEST_SUITE_P(
    Modes, CheckedCodeTest,
    ::testing::Values(
        CheckedCodeCase{"ZoneView", ks::Zone_View_Password_Mode_Bit, KeypadUser, kUserCode, ks::Zone_View_Mode_Bit,
                        {}},
        // Refused: Work_Mode, and the next area pass takes the confirm key as "view status".
        CheckedCodeCase{"ZoneViewRefused", ks::Zone_View_Password_Mode_Bit, NoRights, kUserCode,
                        ks::Trouble_View_Mode_Bit, {}},
        CheckedCodeCase{"ZoneViewWrongCodeStays", ks::Zone_View_Password_Mode_Bit, KeypadUser, kWrongCode,
                        ks::Zone_View_Password_Mode_Bit, {}},
        CheckedCodeCase{"Memory", ks::Memory_View_Password_Mode_Bit, Viewer, kUserCode, ks::Memory_View_Mode_Bit,
                        {BitFrame(17, ek::First_Log_To_View_Event, 0x100)}},
        CheckedCodeCase{"MemoryWithoutViewRight", ks::Memory_View_Password_Mode_Bit, KeypadUser, kUserCode,
                        ks::Trouble_View_Mode_Bit, {}},
        CheckedCodeCase{"Trouble", ks::Trouble_View_Password_Mode_Bit, Viewer, kUserCode, ks::Trouble_View_Mode_Bit,
                        {}},
        CheckedCodeCase{"TimeZones", ks::Active_Time_Zones_Password_Mode_Bit, Viewer, kUserCode,
                        ks::Active_Time_Zones_Mode_Bit, {}},
        CheckedCodeCase{"Bypass", ks::Bypass_Password_Mode_Bit, AreaOperator, kUserCode, ks::Bypass_Mode_Bit, {}},
        CheckedCodeCase{"BypassOutsideTheUsersArea", ks::Bypass_Password_Mode_Bit, Operator, kUserCode,
                        ks::Trouble_View_Mode_Bit, {}},
        CheckedCodeCase{"BypassGroup", ks::Bypass_Group_Password_Mode_Bit, Operator, kUserCode,
                        ks::Trouble_View_Mode_Bit, {BitFrame(17, ek::Bypass_Group_Request_Event, 0x100)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadLogicTest, CheckedCodeModesCountAttemptsAndGiveUpAfterTheFifth) {
    SetMenuMode(ks::Zone_View_Password_Mode_Bit);
    for (uint32_t attempt = 1; attempt <= 4; ++attempt) {
        PressWithCode(kConfirm, kWrongCode);
        EXPECT_TRUE(InMenuMode(ks::Zone_View_Password_Mode_Bit));
        EXPECT_EQ(CodeAttempts(), attempt);
        // The failed code must be wiped, or the next digits would be added to it.
        EXPECT_EQ(KeyedCode(), kEmpty);
    }
    PressWithCode(kConfirm, kWrongCode);
    // Only leaving the mode is checked, because a later area pass may act on the same confirm key
    // once the menu is back in Work_Mode.
    EXPECT_FALSE(InMenuMode(ks::Zone_View_Password_Mode_Bit));
    // The frames are taken once, after all five tries, so this also proves that the first four
    // sent nothing.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Wrong_Password_Event, 0x100)});
}

// A failed bypass code turns the key into function button 1, which the next area pass of the
// same iteration runs once the fifth failure has put the menu back into Work_Mode.
TEST_F(KeypadLogicTest, FifthFailedBypassCodeRunsFunctionButtonOneInTheNextAreas) {
    SetCfg(cf::function_buttons + 4 * 8, 0);  // button 1 of keypad 8: arm
    // Four failures are already counted, so the single press below is the fifth.
    SetKstat(ks::Code_Attempts_Word, 4);
    SetMenuMode(ks::Bypass_Password_Mode_Bit);
    PressWithCode(kConfirm, kWrongCode);
    EXPECT_EQ(Kstat(ks::Key_Code), 12u);
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
    // The pass for area 0 was spent on the failed code, so there is no ArmFrame(1). The button
    // then arms areas 1, 2 and 3, which gives the masks 2, 4 and 8.
    EXPECT_EQ(TakeFrames(), (std::vector<SentFrame>{BitFrame(17, ek::Wrong_Password_Event, 0x100), ArmFrame(2),
                                                    ArmFrame(4), ArmFrame(8)}));
}

struct WaitingAnswerCase {
    const char* name;
    std::vector<uint32_t> fields;  // EVT_Panel_Event fields with keypad 8's bit
    bool wizard;
    uint32_t keypadMode;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const WaitingAnswerCase& c, std::ostream* os) { *os << c.name; }

class WaitingAnswerTest : public KeypadLogicTest, public ::testing::WithParamInterface<WaitingAnswerCase> {};

TEST_P(WaitingAnswerTest, PanelAnswerEndsTheWait) {
    SetMenuMode(ks::Waiting_Mode_Bit);
    if (GetParam().wizard) pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Wizard_Mode_Bit);
    for (uint32_t field : GetParam().fields) RaisePanelKeypadBit(field);
    Run();
    EXPECT_EQ(KeypadMode(), GetParam().keypadMode);
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
    // Checked in each case, since the wizard flag must not outlive the wait and turn a later plain
    // enable into mode 8.
    EXPECT_FALSE(KeypadFlag(ks::Wizard_Mode_Bit));
}

// In the last case both bits are raised before the pass runs, so their order in the list does not
// matter. The enabling answer is looked at first and ends the wait, and the rejection must not put
// the mode back to 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, WaitingAnswerTest,
    ::testing::Values(WaitingAnswerCase{"Enabled", {ep::Config_Enable_Event}, false, 2},
                      WaitingAnswerCase{"EnabledForTheWizard", {ep::Config_Enable_Event}, true, 8},
                      WaitingAnswerCase{"UserEnabled", {ep::User_Config_Enable_Event}, false, 4},
                      WaitingAnswerCase{"Rejected", {ep::Config_Reject_Event}, false, 1},
                      WaitingAnswerCase{"FirstMatchOnly", {ep::Config_Reject_Event, ep::Config_Enable_Event}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadLogicTest, AnswerForAnotherKeypadIsNotOurs) {
    SetMenuMode(ks::Waiting_Mode_Bit);
    RaisePanelKeypadBit(ep::Config_Enable_Event, 3);
    Run();
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
    EXPECT_EQ(KeypadMode(), 1u);
}

TEST_F(KeypadLogicTest, WaitingEndsAfterTenPassesWithASystemTick) {
    SetMenuMode(ks::Waiting_Mode_Bit);
    // Waiting_Mode gets one pass per tick, unlike the four of Work_Mode, so a count of 10 lasts
    // exactly ten ticks: nine leave it running and the tenth ends it.
    pd::WriteU32(pd::stat::kNo, pd::stat::Waiting_Countdown, 10);
    for (int tick = 1; tick < 10; ++tick) Tick();
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
    Tick();
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
}

TEST_F(KeypadLogicTest, PanelAsksForAUserCode) {
    SetMenuMode(ks::Memory_View_Mode_Bit);
    // Leftovers of an earlier entry: a partly keyed code and a started duress code must not leak
    // into the code the panel now asks for.
    SetKstat(ks::Remote_Keypad_Code, 0x42);
    pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Duress_Code_Started_Bit);
    RaisePanelKeypadBit(ep::Password_Request_Event);
    Run();
    EXPECT_TRUE(InMenuMode(ks::User_Password_Mode_Bit));
    EXPECT_EQ(KeyedCode(), kEmpty);
    EXPECT_FALSE(KeypadFlag(ks::Duress_Code_Started_Bit));
}

TEST_F(KeypadLogicTest, FailedConfigurationSaveIsShown) {
    pd::SetBits(pd::stat::kNo, pd::stat::Save_CFG_in_Progress, 1u << pd::stat::Save_CFG_in_Progress_Bit);
    RaisePanelKeypadBit(ep::Fail_CFG_Received_Event);
    Run();
    EXPECT_TRUE(InMenuMode(ks::Save_CFG_Failed_Mode_Bit));
    EXPECT_FALSE(pd::TestBit(pd::stat::kNo, pd::stat::Save_CFG_in_Progress, pd::stat::Save_CFG_in_Progress_Bit));
}

TEST_F(KeypadLogicTest, DeviceAnswersEndTheResponseWait) {
    // The whole word is written and later compared as a whole, so the answer has to clear the wait
    // bit as well as set the entry bit.
    SetKstat(ks::Entry_State, 1u << ks::Wait_Response_Bit);
    RaisePanelFlag(ep::Device_Captured_Event_Bit);
    Run();
    EXPECT_EQ(Kstat(ks::Entry_State), 1u << ks::Entry_Mode_Bit);
}

}  // namespace
}  // namespace keypadtest
