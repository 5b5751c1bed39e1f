#pragma once
// A line that stops passing bytes while the port stays open (a cable pulled at the panel's
// end, a panel that hangs) shows no error. The panel echoes every write, so a connected panel
// from which nothing has come for three keep-alive periods (45 s), while a write has waited at
// least one period (15 s) for its answer, is taken for gone, as a broken link is. Writes note
// that an answer is due, the receive thread notes every byte that comes and looks for the
// silence.

#include <chrono>
#include <string>

namespace halvoranlink {

using SilenceClock = std::chrono::steady_clock;

// A new connection: the panel was heard now and no answer is due.
void StartLinkSilence(SilenceClock::time_point now = SilenceClock::now());
// A write goes to the panel: an answer is due from now, unless one already was.
void NoteLinkWrite(SilenceClock::time_point now = SilenceClock::now());
// Bytes came from the panel: no answer is due any more.
void NoteLinkHeard(SilenceClock::time_point now = SilenceClock::now());
// The connection does not stand yet (the connect waits for the panel with its own time
// limit and tries): nothing is due.
void ForgetDueAnswer();
// When to look again: when the due answer runs out; with none due, the earliest time at which
// an answer to a write made from now on could run out, so that a write made while the
// receive thread sleeps needs no wake-up.
SilenceClock::time_point NextSilenceCheck(SilenceClock::time_point now = SilenceClock::now());
// True when nothing came for the limit while an answer has been due for a third of it.
bool SilenceRanOut(SilenceClock::time_point now = SilenceClock::now());
// The loss's cause: how long nothing came ("nothing received for 45 s").
std::string SilenceCause(SilenceClock::time_point now = SilenceClock::now());

// For tests: the silence that counts as a lost link (45 s; a due answer waits a third of it);
// it counts at once, also for a connection that stands.
void SetLinkSilenceLimit(std::chrono::milliseconds limit);

}  // namespace halvoranlink
