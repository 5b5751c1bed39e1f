#pragma once
// The state-update loop that hands what arrived to the keypad-8 logic and the outgoing events,
// and the callback of the three link timers that give the logic its ticks.

namespace halvoranlink {

// Ids of the three link timers and their periods.
inline constexpr int kSystemTimer = 1;   // 100 ms: System_Timer_Event
inline constexpr int kKeypadTimer = 2;   // 1000 ms: Keypad_Timer_Event
inline constexpr int kDisplayTimer = 3;  // 500 ms: Display_Refresh_Event

// Repeats until a pass latches nothing pending: latch and clear the incoming events, run the
// keypad logic for areas 0 to 3 (stopping the area pass when the menu mode leaves Work_Mode),
// then the outgoing events. Runs under the model lock.
void RunStateUpdate();

// Raises the timer's event (none for an unknown id) and runs the state-update loop. When a
// configuration-mode request's wait for the panel's answer has run out (configrequestwait.h),
// reports PANEL_EVENT_CONFIG_REJECTED once the model lock is left; a log dump that stopped is
// asked for again, and one that never came whole reported as PANEL_EVENT_LOG_INCOMPLETE
// (memorylog.h).
void LinkTimerProc(int timerId);

}  // namespace halvoranlink
