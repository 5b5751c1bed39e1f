/*
 * Decides what a key press does. HandleKeyPress first deals with muting and the emergency keys,
 * then, in guard mode and without a lock, passes the key to the handler of the current menu mode.
 * The handlers change the mode, collect code digits or start a control-menu command, and leave the
 * checking of codes to the Confirm routines. The menu mode, the keyed code, the attempt count and
 * the chosen command live in the keypad's status words, not in this code, so each key press picks
 * up where the last one stopped.
 */
#include "halvoranlink/keypad/keyhandling.h"

#include <bit>

#include "halvoranlink/keypad/evaluation.h"
#include "halvoranlink/keypad/keycodes.h"
#include "halvoranlink/keypad/keypadaccess.h"
#include "halvoranlink/keypad/keypadlogic.h"

namespace halvoranlink::keypad {

namespace {

namespace ek = paneldata::evt_keypad;
namespace ks = paneldata::kstat;
namespace cf = paneldata::cfg;


// These three repeat values of the Command enum in controlmenu.cpp and must change together with
// it.
constexpr uint32_t kCommandViewOpenZones = 5;
constexpr uint32_t kCommandViewStatus = 6;
constexpr uint32_t kCommandOutputControl = 8;

// The key is unsigned, so one comparison covers the whole range from 0 to 9.
bool IsDigit(uint32_t key) { return key <= 9; }
bool IsConfirm(uint32_t key) { return key == kKeyConfirm || key == kKeyConfirm2; }

void RunCommand(uint32_t command) {
    // RunControlMenuCommand takes no argument and reads the command from this word, so it has to
    // be stored first. It replaces whatever was chosen in the menu before.
    SetKstat(kMenuCommand, command);
    RunControlMenuCommand();
}

void HandleWorkModeKey(uint32_t key) {
    if (key == kKeyConfig) {
        // A bus keypad refuses the configuration key while its area is armed; other keypads accept
        // it in either state.
        if (!IsBusKeypad(PassKeypad()) || !AreaIsArmed()) {
            SetMenuMode(ks::Config_Password_Mode_Bit);
            ClearKeypadFlag(ks::Wizard_Mode_Bit);
            ClearKeyedCode();
            RaiseModeChanged();
        }
    } else if (key == kKeyControlMenu) {
        SetMenuMode(ks::Control_Menu_Mode_Bit);
        // The menu opens at command 0, the arm command, instead of the one run last.
        SetKstat(kMenuCommand, 0);
        RaiseModeChanged();
    } else if (IsDigit(key)) {
        // The digit is not lost: StartUserCodeEntry reads the same key again and takes it as the
        // first of the code.
        StartUserCodeEntry();
    } else if (key == kKeyPrevious) {
        RunCommand(kCommandViewOpenZones);
    } else if (key == kKeyNext) {
        RunCommand(kCommandOutputControl);
    } else if (key == kKeyHelp) {
        SetMenuMode(ks::Function_Buttons_Help_Mode_Bit);
        RaiseModeChanged();
    } else if (key >= kKeyButton1 && key <= kKeyButton4) {
        const uint32_t button = key - kKeyButton1;
        // The configuration holds one block per button with one word per keypad: key 14 is button
        // 2, and keypad 3 reads the word 12 bytes into that block. The value is a control-menu
        // command number.
        RunCommand(Cfg(cf::function_buttons + cf::function_buttons_Stride * button + 4 * PassKeypad()));
    } else if (IsConfirm(key) || key == kKeyViewStatus) {
        RunViewStatusCommand();
    } else if (key == kKeyQuickArm) {
        QuickArmArea();
    }
}

// Control_Menu_Mode, Zone_View_Mode and Trouble_View_Mode share these keys; the control menu
// also runs the chosen command on a confirm key.
void HandleViewModeKey(uint32_t key, bool confirmRunsCommand) {
    if (IsDigit(key))
        StartUserCodeEntry();
    else if (key == kKeyViewStatus)
        RunViewStatusCommand();
    else if (key == kKeyQuickArm)
        QuickArmArea();
    else if (confirmRunsCommand && IsConfirm(key))
        RunControlMenuCommand();
    else
        RaiseModeUpdated();
}

void HandleMemoryViewKey(uint32_t key) {
    if (IsConfirm(key) || key == kKeyBack) {
        ReturnToWorkMode();
    } else if (key == kKeyPrevious) {
        RaiseForKeypad(ek::Prev_Log_To_View_Event);
    } else if (key == kKeyNext) {
        // Moving between logs only raises events; the menu mode stays at the memory view.
        RaiseForKeypad(ek::Next_Log_To_View_Event);
    } else if (key == kKeyHelp) {
        SetMenuMode(ks::Memory_Filter_Mode_Bit);
        RaiseModeChanged();
    } else {
        RaiseModeUpdated();
    }
}

void HandleMemoryFilterKey(uint32_t key) {
    if (key == kKeyBack) {
        SetMenuMode(ks::Memory_View_Mode_Bit);
        // Coming back from the filter starts again at the first log, as when the view is entered.
        RaiseForKeypad(ek::First_Log_To_View_Event);
    } else {
        RaiseModeUpdated();
    }
}

void HandleConfigPasswordKey(uint32_t key) {
    if (IsDigit(key)) {
        ShiftKeyIntoCode();
    } else if (IsConfirm(key)) {
        ConfirmInstallerCode();
    } else if (key == kKeyBack) {
        SetMenuMode(ks::Work_Mode_Bit);
        RaiseModeChanged();
        // Leaving with the back key forgets the attempts counted so far, and dropping the wizard
        // flag ends a quick programming request. The other password handlers leave the count alone
        // on this key.
        SetKstat(kCodeAttempts, 0);
        ClearKeypadFlag(ks::Wizard_Mode_Bit);
    }
}

void HandleUserPasswordKey(uint32_t key) {
    if (IsDigit(key)) {
        ShiftKeyIntoCode();
    } else if (IsConfirm(key)) {
        ConfirmUserCode();
    } else if (key == kKeyBack) {
        SetMenuMode(ks::Work_Mode_Bit);
        // Giving up the entry raises the same cancel event as a refused code in ConfirmUserCode.
        RaiseForKeypad(ek::Cancel_User_Code_Event);
        RaiseModeChanged();
    }
}

// The password modes that check a code before a view or an action, and the access-tag code.
void HandlePasswordKey(uint32_t key, int menuMode) {
    if (IsDigit(key)) {
        ShiftKeyIntoCode();
    } else if (key == kKeyBack) {
        SetMenuMode(ks::Work_Mode_Bit);
        RaiseModeChanged();
    } else if (IsConfirm(key)) {
        // The access tag code needs the touched tags as well, so it has its own check; every other
        // mode sent here is one that IsCheckedCodeMode accepts.
        if (menuMode == ks::Access_Tag_Password_Mode_Bit)
            ConfirmAccessTagCode();
        else
            ConfirmCheckedCode(menuMode);
    }
}

// The menu mode n of the menu mode word, or -1 when the word holds no single mode.
int CurrentMenuMode() {
    const uint32_t word = Kstat(ks::Menu_Mode);
    // A word with one bit set gives zero when ANDed with itself minus one: 1000 & 0111 is 0, so
    // the mode is 3. For 1010 the result is 1000, and the answer is -1.
    if (word == 0 || (word & (word - 1)) != 0) return -1;
    return std::countr_zero(word);
}

void HandleMenuModeKey(uint32_t key) {
    const int mode = CurrentMenuMode();
    switch (mode) {
        case ks::Work_Mode_Bit: HandleWorkModeKey(key); return;
        case ks::Control_Menu_Mode_Bit: HandleViewModeKey(key, true); return;
        case ks::Zone_View_Mode_Bit:
        case ks::Trouble_View_Mode_Bit: HandleViewModeKey(key, false); return;
        case ks::Memory_View_Mode_Bit: HandleMemoryViewKey(key); return;
        case ks::Memory_Filter_Mode_Bit: HandleMemoryFilterKey(key); return;
        case ks::Config_Password_Mode_Bit: HandleConfigPasswordKey(key); return;
        case ks::User_Password_Mode_Bit: HandleUserPasswordKey(key); return;
        case ks::Access_Tag_Password_Mode_Bit: HandlePasswordKey(key, mode); return;
        default: break;
    }
    // A mode of -1, or one without a handler, ends in the updated event only.
    if (IsCheckedCodeMode(mode))
        HandlePasswordKey(key, mode);
    else
        RaiseModeUpdated();
}

}  // namespace

void HandleKeyPress() {
    const uint32_t key = KeyCode();
    const bool locked = KeypadFlag(ks::Keypad_is_Locked_Bit);
    // The lock is tested first so that a locked keypad neither mutes nor touches Current_Output.
    // Otherwise the output found stays there while the event is raised.
    if (!locked && IsOutputAlarmMutable()) RaiseForKeypad(ek::Keypress_When_Alarm_Event);
    // The emergency keys come before the mode and lock checks, so they work on a locked keypad and
    // in every keypad mode.
    if (key == kKeyFire) RaiseForKeypad(ek::Fire_Notify_Event);
    if (key == kKeyMedical) RaiseForKeypad(ek::Medical_Notify_Event);
    if (key == kKeyPanic) RaiseForKeypad(ek::Panic_Notify_Event);
    const uint32_t mode = KeypadMode();
    // Outside guard mode a key never reaches the menu handlers. The three configuration modes
    // raise the updated event; any other mode ignores the key.
    if (mode != kGuardMode) {
        if (mode == kConfigurationMode || mode == kUserConfigurationMode || mode == kWizardConfigMode)
            RaiseModeUpdated();
        return;
    }
    if (locked) return;
    HandleMenuModeKey(key);
}

void StartUserCodeEntry() {
    if (KeypadFlag(ks::Keypad_is_Locked_Bit)) return;
    SetMenuMode(ks::User_Password_Mode_Bit);
    ClearKeypadFlag(ks::Duress_Code_Started_Bit);
    // Must come before the first digit is shifted in, or old digits would remain in the code.
    ClearKeyedCode();
    // A duress digit only sets the flag and is left out of the code, so the digits that follow can
    // match the user's normal code. Zero means no duress digit is set, so the key 0 cannot serve
    // as one.
    const uint32_t duress = Cfg(cf::duress_digit);
    if (duress != 0 && KeyCode() == duress)
        SetKeypadFlag(ks::Duress_Code_Started_Bit);
    else
        SetKstat(ks::Remote_Keypad_Code, KeyedCode() << 4 | (KeyCode() & 0xF));
    RaiseModeChanged();
}

void QuickArmArea() {
    // The arm request is an event, not a mode, so the keypad is first taken out of the view or
    // menu it was in.
    ReturnToWorkMode();
    Raise(ek::kNo, ek::Area_Arm_Keypad_Request_Event + 4 * PassKeypad(), PassArea());
}

// Goes through the control menu so that the code rules for viewing apply here too.
void RunViewStatusCommand() { RunCommand(kCommandViewStatus); }

// Does nothing unless the option is on and the count is above kLockoutAttempts. The flag and its
// countdown are set together, and each further call above the limit starts the countdown afresh.
void CheckKeypadLockout() {
    if (CfgBit(cf::Keypad_locks_for_90_sec_after_10_code_attemts,
               cf::Keypad_locks_for_90_sec_after_10_code_attemts_Bit) &&
        Kstat(kCodeAttempts) > kLockoutAttempts) {
        SetKeypadFlag(ks::Keypad_is_Locked_Bit);
        SetKstat(kLockoutCountdown, kLockoutPeriod);
    }
}

}  // namespace halvoranlink::keypad
