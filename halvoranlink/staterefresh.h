#pragma once
// A frame of the panel that the receive thread drops (a wrong sum, a frame cut by the line's
// silence, bytes outside a frame) may have carried a change of the panel's states, which the
// panel never sends again by itself. Once connected, the library then asks the panel for its
// states alone (keypad 8's Refesh_Remote_Keypad_Status_Event, which the panel answers with the
// whole BUS_BSTAT), at most once a second, so that the mirror is right again soon after the
// fault; so does a command whose echo was lost whole (commands/commandecho.h). While
// connecting, ConnectToCP reads the drops to ask again for what it waits for.

#include <chrono>
#include <cstdint>

namespace halvoranlink {

// The receive thread dropped a frame or bytes outside a frame. whole: a frame that ended where
// its length said and failed only its sum, so that none of its bytes follow.
void NoteDroppedFrame(bool whole);
// Drops since the library was loaded; two readings tell whether a frame was dropped between.
uint64_t DroppedFrames();
// When the last drop was noted (the clock's epoch before the first), and whether it was whole.
std::chrono::steady_clock::time_point LastDropTime();
bool LastDropWhole();
// The mirror's states may be wrong: once connected, they are asked for again, within the limit.
void WantStatesRefresh();
// Sends the request when a drop wants one and a second has passed since the last; called on
// every drop and by the 100 ms timer, which sends a request the limit held back.
void RefreshStatesIfDue();
// A new connection: no request is wanted, no command's echo awaited, and the next request may
// go at once.
void ResetStateRefresh();

}  // namespace halvoranlink
