#pragma once
// The three link timers (100, 1000 and 500 ms), run by a clock thread of the library that
// calls LinkTimerProc for each tick. They exist from a successful log-in until DisconnectCP.

namespace halvoranlink {

void StartLinkTimers();
// Stops the clock and waits for it; called on the clock thread itself it only asks.
void StopLinkTimers();
bool LinkTimersRunning();
// True on the clock thread.
bool OnClockThread();
// Pauses or resumes one timer (kSystemTimer, kKeypadTimer, kDisplayTimer) while the clock runs;
// a resumed timer starts a new full period.
void SetLinkTimerEnabled(int timerId, bool enabled);

}  // namespace halvoranlink
