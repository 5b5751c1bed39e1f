// The code checks of the keypad logic: the installer code, a user's code, the code after an
// access tag, and the user checks before a view or an action.

#include "halvoranlink/keypad/keyhandling.h"
#include "halvoranlink/keypad/keypadaccess.h"

namespace halvoranlink::keypad {

namespace {

namespace ek = paneldata::evt_keypad;
namespace eu = paneldata::evt_user;
namespace erk = paneldata::evt_remote_keypad;
namespace ks = paneldata::kstat;
namespace st = paneldata::stat;
namespace cf = paneldata::cfg;

// ConfirmCheckedCode writes this to Key_Code when a bypass code is refused. It has the same value
// as kKeyButton1 in keycodes.h.
constexpr uint32_t kBypassRetryKey = 12;

// More than four counted attempts are reported each time, and may lock the keypad.
bool ReportTooManyAttempts() {
    // A count equal to kWrongPasswordAttempts still passes silently; the report starts with the
    // next one. Callers must therefore count, or reset, the attempt before they call this.
    if (Kstat(kCodeAttempts) <= kWrongPasswordAttempts) return false;
    RaiseForKeypad(ek::Wrong_Password_Event);
    // The lockout has its own option and its own limit, so a reported attempt need not lock the
    // keypad.
    CheckKeypadLockout();
    return true;
}

// The countdown is started together with the mode, so each wait for the panel's answer begins with
// the full kWaitingPeriod.
void EnterWaitingMode() {
    SetMenuMode(ks::Waiting_Mode_Bit);
    SetStat(st::Waiting_Countdown, kWaitingPeriod);
}

// Asks the panel for configuration mode and waits for its answer.
void RequestConfigurationMode() {
    // The waiting mode is set here, so a caller must not set another menu mode afterwards;
    // ApplyCheckedUser returns early for this reason.
    EnterWaitingMode();
    if (IsBusKeypad(PassKeypad())) {
        RaiseForKeypad(ek::Config_Request_Event);
        SetKeypadFlag(ks::CFG_Not_Received_Yet_Bit);
    } else {
        Raise(erk::kNo, erk::Remote_Keypad_Config_Request_Event, erk::Remote_Keypad_Config_Request_Event_Bit);
    }
}

// With direct access the request goes out at once. Otherwise the keypad asks for a second code,
// which ConfirmCheckedCode handles, and only a user who may allow installer access gets the
// request sent.
void AcceptInstallerCode() {
    SetKstat(kCodeAttempts, 0);
    if (CfgBit(cf::Direct_access_to_program_mode_for_installer_code,
               cf::Direct_access_to_program_mode_for_installer_code_Bit)) {
        RequestConfigurationMode();
    } else {
        SetMenuMode(ks::User_Allows_Config_Password_Mode_Bit);
        // The installer code has to go, or the digits of the user's code would be shifted in
        // behind it.
        ClearKeyedCode();
    }
}

// A bus keypad whose code is not the installer code: a user's code may ask for the user's
// configuration mode.
void RequestUserConfiguration() {
    const int user = FindUserByCode();
    // An unknown code leaves the attempt count as it is, so the caller's ReportTooManyAttempts
    // still sees it.
    if (user < 0) {
        ClearKeypadFlag(ks::Wizard_Mode_Bit);
        SetMenuMode(ks::Work_Mode_Bit);
        return;
    }
    // In wizard mode a user's code is not enough: the request is refused, the wizard flag is
    // dropped and the keypad returns to work mode.
    if (UserBit(cf::Keypad_User, user) && !KeypadFlag(ks::Wizard_Mode_Bit) && UserCanOperateAtThisKeypad(user)) {
        EnterWaitingMode();
        SetKstat(kConfigUser, uint32_t(user));
        // The field is chosen by keypad and the bit by user: keypad 2 and user 5 give the field
        // offset plus 8, bit 5.
        Raise(eu::kNo, eu::User_Config_Request_Event + 4 * PassKeypad(), uint32_t(user));
        SetKeypadFlag(ks::CFG_Not_Received_Yet_Bit);
    } else {
        ClearKeypadFlag(ks::Wizard_Mode_Bit);
        SetMenuMode(ks::Work_Mode_Bit);
    }
    // Reached for a known user, granted or refused, so neither outcome counts as a wrong code.
    SetKstat(kCodeAttempts, 0);
}

// User_Password_Mode: the first active user with this code who may operate at this keypad.
bool AcceptUserCode(uint32_t code) {
    for (int user = 0; user < kUserCount; ++user) {
        if (!BusBit(paneldata::bus_bstat::Active_User, uint32_t(user)) ||
            Cfg(cf::user_code + 4 * uint32_t(user)) != code)
            continue;
        // The count is reset as soon as the code belongs to an active user, before the permission
        // checks. A known code at a keypad where its user may not operate is refused but not
        // counted.
        SetKstat(kCodeAttempts, 0);
        // The search goes on instead of failing, so a later user with the same code can still be
        // accepted.
        if (!UserBit(cf::Keypad_User, user) || !UserCanOperateAtThisKeypad(user)) continue;
        const uint32_t keypadWord = 4 * PassKeypad();
        // StartUserCodeEntry sets this flag when the entry began with the duress digit. The flag
        // is used up here, and the duress event replaces the normal user code event.
        if (KeypadFlag(ks::Duress_Code_Started_Bit)) {
            Raise(eu::kNo, eu::Duress_Code_Event + keypadWord, uint32_t(user));
            ClearKeypadFlag(ks::Duress_Code_Started_Bit);
        } else {
            Raise(eu::kNo, eu::User_Code_Event + keypadWord, uint32_t(user));
        }
        SetKstat(kLastCodeUser, uint32_t(user));
        return true;
    }
    return false;
}

// Here the field is chosen by time zone and the bit by keypad, the reverse of the user code
// events. The first zone with this code wins; no user permission is involved.
bool AcceptTimeZoneCode(uint32_t code) {
    for (uint32_t zone = 0; zone < uint32_t(kTimeZoneCount); ++zone) {
        if (Cfg(cf::time_zone_password + 4 * zone) != code) continue;
        SetKstat(kCodeAttempts, 0);
        Raise(ek::kNo, ek::Time_Zone_Code_Event + 4 * zone, PassKeypad());
        return true;
    }
    return false;
}

// What the first user found does in each checked-code mode.
void ApplyCheckedUser(int menuMode, int user) {
    const bool keypadUser = UserBit(cf::Keypad_User, user);
    const bool canView = keypadUser && UserBit(cf::User_can_view_memory, user);
    const bool canOperate = keypadUser && UserCanOperateAtThisKeypad(user);
    int next = ks::Work_Mode_Bit;
    switch (menuMode) {
        case ks::Zone_View_Password_Mode_Bit:
            if (keypadUser) next = ks::Zone_View_Mode_Bit;
            break;
        case ks::Memory_View_Password_Mode_Bit:
            if (canView) {
                next = ks::Memory_View_Mode_Bit;
                RaiseForKeypad(ek::First_Log_To_View_Event);
            }
            break;
        case ks::Trouble_View_Password_Mode_Bit:
            if (canView) next = ks::Trouble_View_Mode_Bit;
            break;
        case ks::Active_Time_Zones_Password_Mode_Bit:
            if (canView) next = ks::Active_Time_Zones_Mode_Bit;
            break;
        case ks::Bypass_Password_Mode_Bit:
            // Bypassing needs three rights: being a keypad user, operating at this keypad, and
            // being assigned to this area. The group bypass below does not check the area.
            if (canOperate && UserBit(cf::User_Assigned_To_Area + 4 * PassArea(), user)) next = ks::Bypass_Mode_Bit;
            break;
        case ks::Bypass_Group_Password_Mode_Bit:
            // There is no group bypass mode to enter; the event is the whole action and the keypad
            // goes back to work mode.
            if (canOperate) RaiseForKeypad(ek::Bypass_Group_Request_Event);
            break;
        case ks::User_Allows_Config_Password_Mode_Bit:
            if (keypadUser && UserBit(cf::User_can_allow_access_to_installer_mode, user)) {
                RequestConfigurationMode();
                // RequestConfigurationMode has already set the waiting mode, which the SetMenuMode
                // after the switch would overwrite.
                return;
            }
            break;
        default: break;
    }
    SetMenuMode(next);
}

}  // namespace

// This list has to match the cases of ApplyCheckedUser: a mode missing here gets no password keys,
// and one missing there ends in work mode even with a good code.
bool IsCheckedCodeMode(int menuMode) {
    switch (menuMode) {
        case ks::Zone_View_Password_Mode_Bit:
        case ks::Memory_View_Password_Mode_Bit:
        case ks::Trouble_View_Password_Mode_Bit:
        case ks::Active_Time_Zones_Password_Mode_Bit:
        case ks::Bypass_Password_Mode_Bit:
        case ks::Bypass_Group_Password_Mode_Bit:
        case ks::User_Allows_Config_Password_Mode_Bit: return true;
        default: return false;
    }
}

// An empty code is not counted as an attempt: a bus keypad reports it and waits, any other keypad
// ignores it. A wrong code at a keypad that is not on the bus is cleared and the password mode
// stays, so the user can try again.
void ConfirmInstallerCode() {
    const uint32_t code = KeyedCode();
    if (code == kEmptyCode) {
        if (IsBusKeypad(PassKeypad())) {
            EnterWaitingMode();
            RaiseForKeypad(ek::Empty_Installer_Password_Event);
            RaiseModeChanged();
        }
        return;
    }
    CountCodeAttempt();
    if (code == Cfg(cf::installer_code))
        AcceptInstallerCode();
    else if (IsBusKeypad(PassKeypad()))
        RequestUserConfiguration();
    else
        ClearKeyedCode();
    // Runs after the code was judged, because an accepted code has set the count back to zero by
    // then.
    ReportTooManyAttempts();
    RaiseModeChanged();
}

void ConfirmUserCode() {
    CountCodeAttempt();
    const uint32_t code = KeyedCode();
    // User codes come before time zone codes, so a code that is both acts as the user's unless no
    // matching user may operate here. An empty code is refused without a search but has already
    // been counted.
    const bool accepted = code != kEmptyCode && (AcceptUserCode(code) || AcceptTimeZoneCode(code));
    if (!accepted) RaiseForKeypad(ek::Cancel_User_Code_Event);
    ReportTooManyAttempts();
    SetMenuMode(ks::Work_Mode_Bit);
    RaiseModeChanged();
}

// The code must belong to an active user whose bit is set in Access_Tag_Touch, so a correct code
// without that user's tag is refused like a wrong one.
void ConfirmAccessTagCode() {
    CountCodeAttempt();
    const uint32_t code = KeyedCode();
    const uint32_t touched = Kstat(ks::Access_Tag_Touch);
    for (int user = 0; code != kEmptyCode && user < kUserCount; ++user) {
        if ((touched >> user & 1u) == 0 || !BusBit(paneldata::bus_bstat::Active_User, uint32_t(user)) ||
            Cfg(cf::user_code + 4 * uint32_t(user)) != code)
            continue;
        Raise(eu::kNo, eu::Access_Tag_Request_Event, uint32_t(user));
        // Clearing the touch bit makes one touch good for one request only.
        paneldata::ClearBits(ks::kNo, ks::Access_Tag_Touch, 1u << user);
        SetKstat(kCodeAttempts, 0);
        break;
    }
    ReportTooManyAttempts();
    ClearKeyedCode();
    SetMenuMode(ks::Work_Mode_Bit);
    RaiseModeChanged();
}

void ConfirmCheckedCode(int menuMode) {
    const bool userAllowsConfig = menuMode == ks::User_Allows_Config_Password_Mode_Bit;
    // Both ways of counting end alike: a failure leaves the count one higher, a found user leaves
    // it at zero. An empty code finds no user and counts as a failure.
    if (!userAllowsConfig) CountCodeAttempt();
    const int user = FindUserByCode();
    if (user >= 0) {
        SetKstat(kCodeAttempts, 0);
        ApplyCheckedUser(menuMode, user);
    } else {
        if (userAllowsConfig) CountCodeAttempt();
        if (menuMode == ks::Bypass_Password_Mode_Bit || menuMode == ks::Bypass_Group_Password_Mode_Bit)
            SetKstat(ks::Key_Code, kBypassRetryKey);
        // After a wrong code the password mode stays for another try; only once the attempts are
        // being reported does the keypad fall back to work mode.
        if (ReportTooManyAttempts()) SetMenuMode(ks::Work_Mode_Bit);
    }
    ClearKeyedCode();
    RaiseModeChanged();
}

}  // namespace halvoranlink::keypad
