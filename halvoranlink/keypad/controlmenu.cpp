// The control-menu commands, numbered as the configuration's function buttons hold them.

#include "halvoranlink/keypad/keyhandling.h"
#include "halvoranlink/keypad/keypadaccess.h"
#include "halvoranlink/keypad/keypadlogic.h"

namespace halvoranlink::keypad {

namespace {

namespace ek = paneldata::evt_keypad;
namespace ks = paneldata::kstat;
namespace cf = paneldata::cfg;

// The numbers are stored in the configuration and also repeated as constants in keyhandling.cpp,
// so existing values must not be renumbered. Values 15 to 30 stand for outputs 0 to 15.
enum Command : uint32_t {
    kArm = 0,
    kStay = 1,
    kBypass = 2,
    kBypassGroup = 3,
    kQuickProgramming = 4,
    kViewOpenZones = 5,
    kViewStatus = 6,
    kChime = 7,
    kOutputControl = 8,
    kLocalConfiguration = 9,
    kProgramming = 10,
    kMemory = 11,
    kDialPhoneNumber = 12,
    kActiveTimeZones = 13,
    kVoiceMail = 14,
    kFirstOutputSwitch = 15,
    kLastOutputSwitch = 30,
};

// Clearing the code keeps digits of an earlier entry from becoming part of the new one.
void EnterPasswordMode(int mode) {
    SetMenuMode(mode);
    ClearKeyedCode();
}

bool AreaNeedsCodeToBypass() { return CfgBit(cf::Code_required_to_bypass_zones, PassArea()); }
bool CodeNeededToView() {
    return CfgBit(cf::Code_Required_to_View_Memory, cf::Code_Required_to_View_Memory_Bit) || AreaIsArmed();
}
// An area in the empty state or already armed takes no bypass, and both bypass commands then do
// nothing.
bool AreaCannotBypass() { return AreaState() == kAreaEmpty || AreaIsArmed(); }

// The word is chosen by keypad and the bit by area: keypad 3 asking for area 1 sets bit 1 of the
// word at field plus 12.
void RaiseAreaRequest(uint32_t field) { Raise(ek::kNo, field + 4 * PassKeypad(), PassArea()); }

void RunBypassCommand() {
    if (AreaCannotBypass()) return;
    if (AreaNeedsCodeToBypass())
        EnterPasswordMode(ks::Bypass_Password_Mode_Bit);
    else
        SetMenuMode(ks::Bypass_Mode_Bit);
}

// Without a code the request is sent directly and the menu mode is left alone. With a code,
// ApplyCheckedUser raises the same event once the user is accepted.
void RunBypassGroupCommand() {
    if (AreaCannotBypass()) return;
    if (AreaNeedsCodeToBypass()) {
        EnterPasswordMode(ks::Bypass_Group_Password_Mode_Bit);
    } else {
        RaiseForKeypad(ek::Bypass_Group_Request_Event);
        RaiseDisplayTime();
    }
}

// A view that needs a code when the option asks for one or the area is armed.
void RunViewCommand(int viewMode, int passwordMode) {
    if (CodeNeededToView())
        EnterPasswordMode(passwordMode);
    else
        SetMenuMode(viewMode);
}

// Differs from RunViewCommand in that entering the view must also ask for the first log. On the
// password path ApplyCheckedUser raises that event instead.
void RunMemoryCommand() {
    if (CodeNeededToView()) {
        EnterPasswordMode(ks::Memory_View_Password_Mode_Bit);
    } else {
        SetMenuMode(ks::Memory_View_Mode_Bit);
        RaiseForKeypad(ek::First_Log_To_View_Event);
    }
}

void RunModeCommandUnlessArmed(int mode) {
    if (!AreaIsArmed()) SetMenuMode(mode);
}

void RunProgrammingCommand(bool wizard) {
    // Opens the installer code entry. The wizard flag is written both ways, since a flag left from
    // an earlier quick programming would otherwise make RequestUserConfiguration refuse a user's
    // code.
    SetMenuMode(ks::Config_Password_Mode_Bit);
    if (wizard)
        SetKeypadFlag(ks::Wizard_Mode_Bit);
    else
        ClearKeypadFlag(ks::Wizard_Mode_Bit);
    ClearKeyedCode();
}

// Commands that only raise an event set no mode, so the keypad stays in the work mode that
// RunControlMenuCommand put it in.
void RunCommand(uint32_t command) {
    switch (command) {
        case kArm: RaiseAreaRequest(ek::Area_Arm_Keypad_Request_Event); return;
        case kStay: RaiseAreaRequest(ek::Area_Stay_Keypad_Request_Event); return;
        case kBypass: RunBypassCommand(); return;
        case kBypassGroup: RunBypassGroupCommand(); return;
        case kQuickProgramming:
            // Quick programming is programming with the wizard flag, but it is ignored while the
            // area is armed; plain programming has no such check.
            if (!AreaIsArmed()) RunProgrammingCommand(true);
            return;
        case kViewOpenZones:
            // Only an armed area asks for a code here; the option for viewing memory, which the
            // status and memory views follow, plays no part.
            if (AreaIsArmed())
                EnterPasswordMode(ks::Zone_View_Password_Mode_Bit);
            else
                SetMenuMode(ks::Zone_View_Mode_Bit);
            return;
        case kViewStatus: RunViewCommand(ks::Trouble_View_Mode_Bit, ks::Trouble_View_Password_Mode_Bit); return;
        case kChime: Raise(ek::kNo, ek::Chime_Request_Event, ek::Chime_Request_Event_Bit); return;
        case kOutputControl: RunModeCommandUnlessArmed(ks::Output_Control_Mode_Bit); return;
        case kLocalConfiguration: SetMenuMode(ks::Local_Config_Mode_Bit); return;
        case kProgramming: RunProgrammingCommand(false); return;
        case kMemory: RunMemoryCommand(); return;
        case kDialPhoneNumber: RunModeCommandUnlessArmed(ks::Dial_Phone_Number_Mode_Bit); return;
        case kActiveTimeZones:
            RunViewCommand(ks::Active_Time_Zones_Mode_Bit, ks::Active_Time_Zones_Password_Mode_Bit);
            return;
        case kVoiceMail: SetMenuMode(ks::Voice_Mail_Mode_Bit); return;
        default: break;
    }
    // The bit is the output number: command 17 gives 17 - 15 = 2. Values above 30 match nothing
    // and are ignored, as are output switches while the area is armed.
    if (command >= kFirstOutputSwitch && command <= kLastOutputSwitch && !AreaIsArmed())
        Raise(ek::kNo, ek::Change_Output_Request_Event + 4 * PassKeypad(), command - kFirstOutputSwitch);
}

}  // namespace

void RunControlMenuCommand() {
    // The return to work mode comes first, because the command may set a mode of its own, which
    // must be the one that remains.
    ReturnToWorkMode();
    RunCommand(Kstat(kMenuCommand));
}

}  // namespace halvoranlink::keypad
