// Every control-menu command, and the function buttons that start them.

#include <functional>
#include <mutex>
#include <vector>

#include "halvoranlink/keypad/keyhandling.h"
#include "halvoranlink/keypad/outgoingevents.h"
#include "halvoranlink/keypad/tests/keypadfixture.h"

namespace keypadtest {
namespace {

namespace pd = paneldata;
namespace ks = pd::kstat;
namespace ek = pd::evt_keypad;
namespace cf = pd::cfg;

// The area states the table below uses; SetAreaState writes them unchanged as the whole state word
// of area 1.
constexpr uint32_t kDisarmed = 2;
constexpr uint32_t kArmed = 1;
constexpr uint32_t kStay = 4;
constexpr uint32_t kEmptyArea = 32;
// A half-typed code that differs from kEmpty, so a test can tell a command that cleared the keyed
// code from one that left it alone.
constexpr uint32_t kStartCode = 0xFFFFFF42;

void NoOption() {}
// The argument is a bit number, so 1 sets mask 0x2. SetUp rebuilds the configuration for each
// test, so an option set here does not reach the next case.
void BypassNeedsCode() { SetCfgBit(cf::Code_required_to_bypass_zones, 1); }
void ViewNeedsCode() { SetCfgBit(cf::Code_Required_to_View_Memory, cf::Code_Required_to_View_Memory_Bit); }

struct CommandCase {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    uint32_t command;
    uint32_t areaState;  // of area 1, the area the command runs for
    std::function<void()> option;
    // A bit number, not a mask: InMenuMode shifts it and wants the menu word to equal that one
    // bit.
    int endMode;
    // The complete list in sending order. An empty list means that the command must send nothing,
    // which is how refused commands are checked.
    std::vector<SentFrame> frames;
    bool codeCleared;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// The TEST_F cases on this class use it only for RunCommand. They have no parameter, so GetParam
// must not be called from RunCommand.
class ControlMenuTest : public KeypadLogicTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    // Runs Menu_Command for keypad 8 and area 1 as a pass would, and ends the iteration as the
    // loop does by sending what it raised; then the loop handles what the command left pending.
    void RunCommand(uint32_t command) {
        {
            // Held while the command and the sending work on the current keypad and area set
            // below. The inner braces release it before Run().
            std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
            pd::WriteU32(pd::stat::kNo, pd::stat::Current_Keypad, 8);
            pd::WriteU32(pd::stat::kNo, pd::stat::Current_Area, 1);
            // RunControlMenuCommand takes no argument; the command number reaches it through this
            // word of the keypad state.
            SetKstat(112, command);
            halvoranlink::keypad::RunControlMenuCommand();
            halvoranlink::SendOutgoingEvents();
        }
        Run();
    }
};

TEST_P(ControlMenuTest, CommandActsForThisKeypadAndArea) {
    const CommandCase& c = GetParam();
    SetAreaState(1, c.areaState);
    c.option();
    // Keypad modes are four-byte words indexed by keypad, so + 32 is keypad 8. Starting at 2 makes
    // the later check for mode 1 prove that the command changed it.
    SetKstat(ks::Keypad_Mode + 32, 2);  // the command starts by returning to guard and work mode
    SetMenuMode(ks::Control_Menu_Mode_Bit);
    SetKstat(ks::Remote_Keypad_Code, kStartCode);
    RunCommand(c.command);
    EXPECT_TRUE(InMenuMode(c.endMode)) << std::hex << "menu word 0x" << MenuMode();
    EXPECT_EQ(KeypadMode(), 1u);
    // Covers both what RunCommand sent directly and what the following Run() wrote, so an extra
    // frame from either fails the case.
    EXPECT_EQ(TakeFrames(), c.frames);
    EXPECT_EQ(KeyedCode(), c.codeCleared ? kEmpty : kStartCode);
}

// Requests of this shape keep one bit per keypad in a single word: keypad 8 is 1 << 8, or 0x100.
SentFrame Keypad8Frame(uint32_t field) { return BitFrame(17, field, 0x100); }
// Area requests keep one word per keypad and one bit per area: keypad 8 is at byte 4 * 8 = 32, and
// area 1 is mask 0x2.
SentFrame AreaFrame(uint32_t field) { return BitFrame(17, field + 32, 1u << 1); }
// Also in keypad 8's word, but the bit is the output number: output 15 gives mask 0x8000.
SentFrame OutputFrame(uint32_t output) { return BitFrame(17, ek::Change_Output_Request_Event + 32, 1u << output); }

constexpr int kWork = ks::Work_Mode_Bit;

// Rows that end in a password mode expect the keyed code cleared, so that entry starts empty; the
// other rows expect it untouched. Commands 15 to 30 map to outputs 0 to 15, so the output is the
// command minus 15. Command 31 and the largest 32-bit value check that numbers past the end do
// nothing but return to work mode. A new command needs a row for each area state or option that
// changes its result.
INSTANTIATE_TEST_SUITE_P(
    Commands, ControlMenuTest,
    ::testing::Values(
        CommandCase{"Arm", 0, kDisarmed, NoOption, kWork, {AreaFrame(ek::Area_Arm_Keypad_Request_Event)}, false},
        CommandCase{"Stay", 1, kDisarmed, NoOption, kWork, {AreaFrame(ek::Area_Stay_Keypad_Request_Event)}, false},
        CommandCase{"Bypass", 2, kDisarmed, NoOption, ks::Bypass_Mode_Bit, {}, false},
        CommandCase{"BypassWithCode", 2, kDisarmed, BypassNeedsCode, ks::Bypass_Password_Mode_Bit, {}, true},
        CommandCase{"BypassArmed", 2, kArmed, NoOption, kWork, {}, false},
        CommandCase{"BypassStay", 2, kStay, NoOption, kWork, {}, false},
        CommandCase{"BypassEmptyArea", 2, kEmptyArea, NoOption, kWork, {}, false},
        CommandCase{"BypassGroup", 3, kDisarmed, NoOption, kWork, {Keypad8Frame(ek::Bypass_Group_Request_Event)}, false},
        CommandCase{"BypassGroupWithCode", 3, kDisarmed, BypassNeedsCode, ks::Bypass_Group_Password_Mode_Bit, {}, true},
        CommandCase{"BypassGroupEmptyArea", 3, kEmptyArea, NoOption, kWork, {}, false},
        CommandCase{"QuickProgramming", 4, kDisarmed, NoOption, ks::Config_Password_Mode_Bit, {}, true},
        CommandCase{"QuickProgrammingArmed", 4, kArmed, NoOption, kWork, {}, false},
        CommandCase{"OpenZones", 5, kDisarmed, NoOption, ks::Zone_View_Mode_Bit, {}, false},
        CommandCase{"OpenZonesArmed", 5, kStay, NoOption, ks::Zone_View_Password_Mode_Bit, {}, true},
        CommandCase{"Status", 6, kDisarmed, NoOption, ks::Trouble_View_Mode_Bit, {}, false},
        CommandCase{"StatusWithCode", 6, kDisarmed, ViewNeedsCode, ks::Trouble_View_Password_Mode_Bit, {}, true},
        CommandCase{"StatusArmed", 6, kArmed, NoOption, ks::Trouble_View_Password_Mode_Bit, {}, true},
        CommandCase{"Chime", 7, kArmed, NoOption, kWork, {BitFrame(17, ek::Flags, 1u << ek::Chime_Request_Event_Bit)},
                    false},
        CommandCase{"OutputControl", 8, kDisarmed, NoOption, ks::Output_Control_Mode_Bit, {}, false},
        CommandCase{"OutputControlArmed", 8, kArmed, NoOption, kWork, {}, false},
        CommandCase{"LocalConfiguration", 9, kArmed, NoOption, ks::Local_Config_Mode_Bit, {}, false},
        CommandCase{"Programming", 10, kArmed, NoOption, ks::Config_Password_Mode_Bit, {}, true},
        CommandCase{"Memory", 11, kDisarmed, NoOption, ks::Memory_View_Mode_Bit,
                    {Keypad8Frame(ek::First_Log_To_View_Event)}, false},
        CommandCase{"MemoryWithCode", 11, kDisarmed, ViewNeedsCode, ks::Memory_View_Password_Mode_Bit, {}, true},
        CommandCase{"MemoryArmed", 11, kStay, NoOption, ks::Memory_View_Password_Mode_Bit, {}, true},
        CommandCase{"DialPhone", 12, kDisarmed, NoOption, ks::Dial_Phone_Number_Mode_Bit, {}, false},
        CommandCase{"DialPhoneArmed", 12, kArmed, NoOption, kWork, {}, false},
        CommandCase{"TimeZones", 13, kDisarmed, NoOption, ks::Active_Time_Zones_Mode_Bit, {}, false},
        CommandCase{"TimeZonesArmed", 13, kArmed, NoOption, ks::Active_Time_Zones_Password_Mode_Bit, {}, true},
        CommandCase{"VoiceMail", 14, kArmed, NoOption, ks::Voice_Mail_Mode_Bit, {}, false},
        CommandCase{"FirstOutput", 15, kDisarmed, NoOption, kWork, {OutputFrame(0)}, false},
        CommandCase{"LastOutput", 30, kDisarmed, NoOption, kWork, {OutputFrame(15)}, false},
        CommandCase{"OutputArmed", 20, kArmed, NoOption, kWork, {}, false},
        CommandCase{"BeyondTheTable", 31, kDisarmed, NoOption, kWork, {}, false},
        CommandCase{"Huge", 0xFFFFFFFF, kDisarmed, NoOption, kWork, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both commands end in the same password mode, so this flag is what tells them apart afterwards.
// Running them in one test shows that command 10 clears a flag that was really set.
TEST_F(ControlMenuTest, QuickProgrammingMarksTheWizardAndProgrammingClearsIt) {
    RunCommand(4);
    EXPECT_TRUE(KeypadFlag(ks::Wizard_Mode_Bit));
    RunCommand(10);
    EXPECT_FALSE(KeypadFlag(ks::Wizard_Mode_Bit));
}

TEST_F(ControlMenuTest, WizardRequestEndsInWizardConfigMode) {
    SetCfgBit(cf::Direct_access_to_program_mode_for_installer_code,
              cf::Direct_access_to_program_mode_for_installer_code_Bit);
    RunCommand(4);
    // Command 4 stopped at the password prompt, so the installer code has to be confirmed before
    // anything is asked of the panel.
    PressWithCode(kConfirm, kInstallerCode);
    // A correct code is not enough to enter the mode: the keypad waits until the panel's enable
    // event for keypad 8 arrives and a pass handles it.
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
    RaisePanelKeypadBit(pd::evt_panel::Config_Enable_Event);
    Run();
    // This 8 is a mode value; the keypad number is KeypadMode's default argument, which happens to
    // be 8 too.
    EXPECT_EQ(KeypadMode(), 8u);
}

// In Work_Mode a function button's command runs once per area pass while the menu stays there.
TEST_F(KeypadLogicTest, FunctionButtonsRunTheirCommandsForEveryArea) {
    // Each button has a row of nine four-byte words, one per keypad, hence 36 bytes. Button 2 is
    // row 1, so keypad 8's entry is at 36 + 32 = 68.
    SetCfg(cf::function_buttons + 36 * 1 + 4 * 8, 1);   // button 2: stay
    SetCfg(cf::function_buttons + 36 * 3 + 4 * 8, 11);  // button 4: memory
    Press(kButton2);
    const uint32_t stay = ek::Area_Stay_Keypad_Request_Event + 32;
    // One frame for each of areas 0 to 3, in area order. Taking them here also leaves only the
    // second button's frames for the last check.
    EXPECT_EQ(TakeFrames(), (std::vector<SentFrame>{BitFrame(17, stay, 1), BitFrame(17, stay, 2),
                                                    BitFrame(17, stay, 4), BitFrame(17, stay, 8)}));
    Press(kButton4);
    EXPECT_TRUE(InMenuMode(ks::Memory_View_Mode_Bit));
    // The memory command leaves Work_Mode, so its request is expected once and not once per area.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::First_Log_To_View_Event, 0x100)});
}

TEST_F(KeypadLogicTest, FunctionButtonOfAnotherKeypadIsNotOurs) {
    // Offset 28 is the word just before keypad 8's at 32. That one keeps the zero from the reset,
    // and zero is a real command, so the press arms all four areas instead of doing nothing.
    SetCfg(cf::function_buttons + 4 * 7, 7);  // button 1 of keypad 7: chime
    Press(kButton1);
    EXPECT_EQ(TakeFrames(), (std::vector<SentFrame>{BitFrame(17, ek::Area_Arm_Keypad_Request_Event + 32, 1),
                                                    BitFrame(17, ek::Area_Arm_Keypad_Request_Event + 32, 2),
                                                    BitFrame(17, ek::Area_Arm_Keypad_Request_Event + 32, 4),
                                                    BitFrame(17, ek::Area_Arm_Keypad_Request_Event + 32, 8)}))
        << "keypad 8's button 1 holds command 0 (arm)";
}

}  // namespace
}  // namespace keypadtest
