#pragma once
// The panel sends a change of its states once, and a line can break that frame (a wrong sum,
// a frame cut by the line's silence) or lose it whole; the panel never sends it again by
// itself. Once connected, the library therefore asks the panel for its states alone (keypad
// 8's Refesh_Remote_Keypad_Status_Event, which the panel answers with the whole BUS_BSTAT):
// - when the receive thread dropped a frame, and when a command's state did not come
//   (commands/commandecho.h), at most once a second;
// - again, a second after a request whose answer has not come, until it comes or the link is
//   lost;
// - every kStatesReadPeriod after the last request (kModemStatesReadPeriod over the modem), so
//   that a change whose frame was lost whole is seen within 10 s; not while a long job holds
//   the line (a waiting export, a memory log or a picture on its way).
// While connecting, ConnectToCP reads the drops to ask again for what it waits for.

#include <chrono>
#include <cstdint>

namespace halvoranlink {

// The periodic read's periods. A request and its answer (13 and 349 bytes of ten bits) take
// 31 ms of a 115200-baud line and 189 ms at the modem's 19200 baud: 0.35 % and 1.98 % of the
// line's time; the next read goes at the first 100 ms tick after the period.
inline constexpr std::chrono::milliseconds kStatesReadPeriod{9000};
inline constexpr std::chrono::milliseconds kModemStatesReadPeriod{9500};

// The receive thread dropped a frame or bytes outside a frame. whole: a frame that ended where
// its length said and failed only its sum, so that none of its bytes follow.
void NoteDroppedFrame(bool whole);
// Drops since the library was loaded; two readings tell whether a frame was dropped between.
uint64_t DroppedFrames();
// When the last drop was noted (the clock's epoch before the first), and whether it was whole.
std::chrono::steady_clock::time_point LastDropTime();
bool LastDropWhole();
// The whole BUS_BSTAT arrived: the answer to a request for the states. Called by the receive
// thread under the model lock.
void NoteStatesArrived();
// Whole states received since the library was loaded; two readings tell whether the panel's
// states came between.
uint64_t StatesArrived();
// The mirror's states may be wrong: once connected, they are asked for again, within the limit.
void WantStatesRefresh();
// Called by the 100 ms timer: sends a request the limit held back, asks again for an answer
// that has not come, and reads the states when their period has passed.
void RefreshStatesIfDue();
// A new connection: no request is wanted or awaited, no command's echo awaited, the next
// request may go at once and the period starts now.
void ResetStateRefresh();

// For tests: the periodic read's period on every link (0 puts back the periods above).
void SetStatesReadPeriod(std::chrono::milliseconds period);

}  // namespace halvoranlink
