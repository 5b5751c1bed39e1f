/*
 * Carries out one pass of the keypad logic on the mirrored panel data. A pass loads the keypad and
 * area to work for, then hands each latched event structure to its handler, system events first
 * and panel events after them. The handlers meet only through shared words: the keypad mode, the
 * menu mode, the flag word and the countdowns, so a handler that runs later sees what an earlier
 * one changed. What the logic wants from the panel is raised as event bits here and not sent from
 * here. A keypad number above 8 takes a shorter path with just the clock and the pairing requests.
 */
#include "halvoranlink/keypad/keypadlogic.h"

#include "halvoranlink/keypad/evaluation.h"
#include "halvoranlink/keypad/keyhandling.h"
#include "halvoranlink/keypad/keypadaccess.h"

namespace halvoranlink {

namespace {

using namespace keypad;
namespace es = paneldata::evt_system;
namespace ep = paneldata::evt_panel;
namespace ek = paneldata::evt_keypad;
namespace ks = paneldata::kstat;
namespace st = paneldata::stat;
namespace cf = paneldata::cfg;

bool SystemEvent(int bit) { return WorkingBit(es::kWorkNo, es::Flags, bit); }
bool PanelFlag(int bit) { return WorkingBit(ep::kWorkNo, ep::Flags, bit); }

// A notify bit of 0 or below counts as not latched, which also keeps a negative number out of the
// shift.
bool Latched(int incomingStructNo) {
    const int32_t bit = paneldata::StructNotifyBit(incomingStructNo);
    return bit > 0 && (paneldata::LatchedEvents >> bit & 1u) != 0;
}

// Decrements a countdown word that is above 0; true when it has just reached 0.
bool CountDown(int structNo, uint32_t offset) {
    const uint32_t value = paneldata::ReadU32(structNo, offset);
    // Leaving 0 alone keeps the word from wrapping to 0xFFFFFFFF and makes 0 mean stopped. A
    // caller that wants another round has to write a new period itself.
    if (value == 0) return false;
    paneldata::WriteU32(structNo, offset, value - 1);
    return value == 1;
}

// Reloads itself with 6, so the display time is raised on every sixth call. A word that is 0 stays
// stopped until another step loads it.
void RunDisplayTimeCountdown() {
    if (CountDown(st::kNo, st::Display_Time_Countdown)) {
        SetStat(st::Display_Time_Countdown, kDisplayTimePeriod);
        RaiseDisplayTime();
    }
}

// The two registration countdowns: the first request after the delay, then one every period,
// as long as the keypad waits for its registration.
template <typename RaiseRegistration>
void RunRegistrationCountdowns(RaiseRegistration raise) {
    const bool waiting = KeypadFlag(ks::Wait_for_Registration_Bit);
    // This word is counted before the delay below, so a period loaded there is first counted in
    // the next pass. With a delay of 2, requests go out on keypad timer passes 2, 14, 26 and so
    // on. When the keypad is not waiting, both words still run down to 0 but raise nothing and are
    // not reloaded.
    if (CountDown(ks::kNo, kRegistrationCountdown) && waiting) {
        raise();
        SetKstat(kRegistrationCountdown, kRegistrationPeriod);
    }
    if (CountDown(ks::kNo, kRegistrationDelay) && waiting) {
        raise();
        SetKstat(kRegistrationCountdown, kRegistrationPeriod);
    }
}

void StartRegistrationWait() {
    SetStat(st::Display_Time_Countdown, kDisplayTimePeriod);
    SetKeypadFlag(ks::Wait_for_Registration_Bit);
    SetKstat(kRegistrationDelay, kRegistrationFirstDelay);
}

// A keypad that is not paired: only the display clock and the pairing requests.
void RunUnpairedSteps() {
    // The start event goes first, so timer events of the same pass already count the words it
    // loads.
    if (SystemEvent(es::Start_Event_Bit)) StartRegistrationWait();
    if (SystemEvent(es::System_Timer_Event_Bit)) RunDisplayTimeCountdown();
    if (SystemEvent(es::Keypad_Timer_Event_Bit)) {
        RunRegistrationCountdowns(
            [] { Raise(ek::kNo, ek::Nonpaired_Keypad_Registration_Event, ek::Nonpaired_Keypad_Registration_Event_Bit); });
    }
}

// The first area 0-3 that has this keypad; -1 when none has.
int FirstAreaOfKeypad() {
    // Each area has its own configuration word, 4 bytes apart, with one bit per keypad: keypad 8
    // in area 2 is bit 8 of the word at +8.
    for (uint32_t area = 0; area <= kLastArea; ++area) {
        if (CfgBit(cf::Keypad_Assigned_To_Area + 4 * area, PassKeypad())) return int(area);
    }
    return -1;
}

void RaiseRegistration() {
    if (IsBusKeypad(PassKeypad()))
        RaiseForKeypad(ek::Keypad_Registration_Event);
    else
        Raise(paneldata::evt_remote_keypad::kNo, paneldata::evt_remote_keypad::Remote_Keypad_Registration_Event,
              paneldata::evt_remote_keypad::Remote_Keypad_Registration_Event_Bit);
}

void OnStartEvent() {
    SetKeypadMode(kGuardMode);
    SetMenuMode(ks::Work_Mode_Bit);
    SetKstat(kCodeAttempts, 0);
    ClearKeypadFlag(ks::Wizard_Mode_Bit);
    paneldata::ClearBits(st::kNo, st::Save_CFG_in_Progress, 1u << st::Save_CFG_in_Progress_Bit);
    // Keypad 8 asks once and leaves here, without the wait flag and without the repeated requests,
    // which OnKeypadTimer runs for bus keypads only.
    if (!IsBusKeypad(PassKeypad())) {
        RaiseRegistration();
        return;
    }
    SetStat(st::Display_Time_Countdown, kDisplayTimePeriod);
    const int area = FirstAreaOfKeypad();
    // Current_Area is not touched here; RunKeypadLogic loads it from this word at the start of the
    // next pass.
    if (area >= 0) SetKstat(ks::Current_Logic_Area, uint32_t(area));
    SetKeypadFlag(ks::Wait_for_Registration_Bit);
    // A count left over from before the start would otherwise raise a request of its own, out of
    // step with the new delay.
    SetKstat(kRegistrationCountdown, 0);
    SetKstat(kRegistrationDelay, kRegistrationFirstDelay);
}

void OnSystemTimer() {
    if (KeypadFlag(ks::Keypad_is_Locked_Bit)) {
        // A lock whose countdown is already 0 (written by a frame) ends too, so that a keypad
        // can never stay locked for good.
        CountDown(ks::kNo, kLockoutCountdown);
        if (Kstat(kLockoutCountdown) == 0) {
            ClearKeypadFlag(ks::Keypad_is_Locked_Bit);
            // A count left at 10 would still be above kLockoutAttempts when typing resumes.
            SetKstat(kCodeAttempts, 0);
        }
    }
    if (InMenuMode(ks::Waiting_Mode_Bit)) {
        CountDown(st::kNo, st::Waiting_Countdown);
        // Tests the word and not the result of CountDown, so a wait whose countdown is already 0
        // ends as well. With 10 loaded, the menu returns to Work_Mode on the tenth timer pass
        // without an answer.
        if (Stat(st::Waiting_Countdown) == 0) {
            SetMenuMode(ks::Work_Mode_Bit);
            RaiseDisplayTime();
        }
    } else if (IsBusKeypad(PassKeypad())) {
        RunDisplayTimeCountdown();
    }
    keypad::UpdateTroubleDisplayFlags();
    if (keypad::IsKeypadAreaQuiet())
        ClearKeypadFlag(ks::State_of_Alarm_Bit);
    else
        SetKeypadFlag(ks::State_of_Alarm_Bit);
}

void OnKeypadTimer() {
    // CountDown comes first in the condition, so the word runs on while the keypad waits for
    // registration. If it reaches 0 then, it is not reloaded, and live events resume when
    // OnConfigReceived loads 60 again.
    if (CountDown(ks::kNo, kLiveCountdown) && !KeypadFlag(ks::Wait_for_Registration_Bit)) {
        RaiseForKeypad(ek::Keypad_Live_Event);
        SetKstat(kLiveCountdown, kLivePeriod);
    }
    if (IsBusKeypad(PassKeypad())) RunRegistrationCountdowns([] { RaiseForKeypad(ek::Keypad_Registration_Event); });
}

void OnLocalKeypadEvents() {
    if (SystemEvent(es::Local_Keypad_Tamper_Event_Bit)) RaiseForKeypad(ek::Keypad_Tamper_Event);
    if (SystemEvent(es::Local_Keypad_Battery_Low_Event_Bit)) RaiseForKeypad(ek::Keypad_Battery_Low_Event);
    if (SystemEvent(es::Local_Keypad_Battery_OK_Event_Bit)) RaiseForKeypad(ek::Keypad_Battery_OK_Event);
}

void OnConfigReceived() {
    const int area = FirstAreaOfKeypad();
    if (area >= 0) {
        // Both area words are written, so the handlers that follow in this pass already work in
        // the new area.
        SetStat(st::Current_Area, uint32_t(area));
        SetKstat(ks::Current_Logic_Area, uint32_t(area));
    }
    ClearKeypadFlag(ks::Wait_for_Registration_Bit);
    SetKstat(kLiveCountdown, kLivePeriod);
}

void HandleSystemEvents() {
    if (SystemEvent(es::Start_Event_Bit)) OnStartEvent();
    if (SystemEvent(es::System_Timer_Event_Bit)) OnSystemTimer();
    if (SystemEvent(es::Keypad_Timer_Event_Bit)) OnKeypadTimer();
    if (SystemEvent(es::Display_Refresh_Event_Bit)) RaiseDisplayTime();
    // Keys come after the timers, so a lock that ends in this pass is already lifted when the key
    // is handled.
    if (SystemEvent(es::Key_Press_Event_Bit) && KeyCode() != kNoKey) keypad::HandleKeyPress();
    OnLocalKeypadEvents();
    if (SystemEvent(es::CFG_Received_Event_Bit)) OnConfigReceived();
}

// The blocks run in order and the later one wins the menu mode: a password request overrides the
// Work_Mode set by a restart, and a failed configuration overrides both.
void HandlePanelEvents() {
    if (PanelFlag(ep::Panel_Restart_Event_Bit)) {
        SetKeypadMode(kGuardMode);
        SetMenuMode(ks::Work_Mode_Bit);
        RaiseRegistration();
        SetStat(st::Display_Time_Countdown, kDisplayTimePeriod);
        ClearKeypadFlag(ks::Wait_for_Registration_Bit);
        paneldata::ClearBits(st::kNo, st::Save_CFG_in_Progress, 1u << st::Save_CFG_in_Progress_Bit);
    }
    if (WorkingKeypadBit(ep::kWorkNo, ep::Password_Request_Event)) {
        SetMenuMode(ks::User_Password_Mode_Bit);
        ClearKeypadFlag(ks::Duress_Code_Started_Bit);
        ClearKeyedCode();
        RaiseModeChanged();
    }
    if (WorkingKeypadBit(ep::kWorkNo, ep::Log_Ready_To_View_Event) && KeypadMode() == kGuardMode &&
        InMenuMode(ks::Memory_View_Mode_Bit))
        RaiseModeUpdated();
    if (WorkingKeypadBit(ep::kWorkNo, ep::Fail_CFG_Received_Event)) {
        SetMenuMode(ks::Save_CFG_Failed_Mode_Bit);
        RaiseModeChanged();
        paneldata::ClearBits(st::kNo, st::Save_CFG_in_Progress, 1u << st::Save_CFG_in_Progress_Bit);
    }
}

bool InConfigurationMode() {
    const uint32_t mode = KeypadMode();
    return mode == kConfigurationMode || mode == kUserConfigurationMode || mode == kWizardConfigMode;
}

void HandleAccessTags() {
    namespace ed = paneldata::evt_device_user;
    // Touches of users without the configured tag bit are dropped here, before either branch.
    const uint32_t touched = paneldata::ReadU32(ed::kWorkNo, ed::Access_Tag_Event) & Cfg(cf::Access_Tag_User);
    for (int user = 0; user < kUserCount; ++user) {
        if ((touched >> user & 1u) == 0) continue;
        if (!UserBit(cf::Code_required_after_access_tag, user)) {
            Raise(paneldata::evt_user::kNo, paneldata::evt_user::Access_Tag_Request_Event, uint32_t(user));
        } else if (!InConfigurationMode()) {
            // Has to come before the next line, because it sets the menu to Work_Mode and would
            // wipe out the password prompt.
            ReturnToWorkMode();
            SetMenuMode(ks::Access_Tag_Password_Mode_Bit);
            paneldata::SetBits(ks::kNo, ks::Access_Tag_Touch, 1u << user);
            ClearKeyedCode();
        }
    }
}

void HandleConfigAnswer() {
    if (WorkingKeypadBit(ep::kWorkNo, ep::Config_Enable_Event)) {
        // The wizard flag picks the mode and is used up by it, so it is read before it is cleared.
        SetKeypadMode(KeypadFlag(ks::Wizard_Mode_Bit) ? kWizardConfigMode : kConfigurationMode);
        ClearKeypadFlag(ks::Wizard_Mode_Bit);
        SetMenuMode(ks::Work_Mode_Bit);
        RaiseModeChanged();
    } else if (WorkingKeypadBit(ep::kWorkNo, ep::User_Config_Enable_Event)) {
        SetKeypadMode(kUserConfigurationMode);
        SetMenuMode(ks::Work_Mode_Bit);
        RaiseModeChanged();
    } else if (WorkingKeypadBit(ep::kWorkNo, ep::Config_Reject_Event)) {
        ReturnToWorkMode();
    }
}

// The panel's answers to a device request, as the keypad's own events.
void HandleDeviceAnswers() {
    struct Answer {
        int panelBit;
        int systemBit;
    };
    static constexpr Answer kAnswers[] = {
        {ep::Capture_Timeout_Event_Bit, es::Response_Timeout_Event_Bit},
        {ep::Device_Captured_Event_Bit, es::Device_Learned_Event_Bit},
        {ep::Device_In_Use_Event_Bit, es::Device_Already_In_Use_Event_Bit},
        {ep::Place_In_Use_Event_Bit, es::Place_Already_In_Use_Event_Bit},
        {ep::Device_Found_Event_Bit, es::Device_Was_Found_Event_Bit},
        {ep::Device_Not_Found_Event_Bit, es::Device_Was_Not_Found_Event_Bit},
    };
    for (const Answer& answer : kAnswers) {
        if (!PanelFlag(answer.panelBit)) continue;
        // Raised in the incoming structure, while SystemEvent reads the working copy, so this pass
        // does not act on it.
        paneldata::RaiseEvent(es::kNo, es::Flags_1, answer.systemBit);
        // Leaving the wait state stops later passes from taking further answers. The loop itself
        // goes on, so two answers in the same pass are both handed over.
        SetKstat(ks::Entry_State, 1u << ks::Entry_Mode_Bit);
        RaiseModeUpdated();
    }
}

}  // namespace

void ReturnToWorkMode() {
    // PassKeypad reads Current_Keypad, and sending events leaves that word at a loop end, so it is
    // put right before any per-keypad word is touched.
    SetStat(st::Current_Keypad, Kstat(ks::This_Keypad));
    SetKeypadMode(kGuardMode);
    SetMenuMode(ks::Work_Mode_Bit);
    ClearKeypadFlag(ks::Wizard_Mode_Bit);
    RaiseModeChanged();
}

[[gnu::hot]] void RunKeypadLogic() {
    if (Kstat(ks::This_Keypad) > kRemoteKeypad) {
        RunUnpairedSteps();
        return;
    }
    SetStat(st::Current_Keypad, Kstat(ks::This_Keypad));
    SetStat(st::Current_Area, Kstat(ks::Current_Logic_Area));
    if (Latched(es::kNo)) HandleSystemEvents();
    if (Latched(ep::kNo)) HandlePanelEvents();
    if (Latched(paneldata::evt_device_user::kNo)) HandleAccessTags();
    // The menu mode is read after the system events, so an answer that arrives in the pass where
    // the wait runs out is no longer taken.
    if (InMenuMode(ks::Waiting_Mode_Bit)) HandleConfigAnswer();
    if (Kstat(ks::Entry_State) == 1u << ks::Wait_Response_Bit) HandleDeviceAnswers();
}

}  // namespace halvoranlink
