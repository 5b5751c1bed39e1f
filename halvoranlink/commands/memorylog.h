#pragma once
// The panel's event memory: the log dump of message 62 assembled part by part and reported
// newest first, and the live events the panel announces. Both run inside the receive thread's
// application of a frame, under the model lock (the pause between parts outside it). A dump
// that does not come whole is asked for again by the link timers (three tries in all).

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "halvoranlink/eventlist.h"
#include "halvoranlink/frames/frameapply.h"

namespace halvoranlink {

// The offset field of a dump part that more parts follow; a final part's offset is the index
// of the newest record of the dump.
inline constexpr uint16_t kMoreLogPartsFollow = 0x8000;
// Bytes at the end of every dump part that the next part overwrites.
inline constexpr size_t kLogPartTrailer = 4;
// The dump buffer holds this many bytes; parts beyond it are dropped.
inline constexpr size_t kLogDumpBufferSize = 128 * 1024;

// How many times a dump is asked for before it is reported as not received whole.
inline constexpr int kEventLogTries = 3;

// One part of a dump: copied behind the parts before it; the final part replaces the event
// list with the dump and adds one PANEL_EVENT_LOG_RECORD per shown record, newest first.
// A part shorter than its trailer is dropped. A final part ends a dump that lost parts when
// its newest-record index lies beyond the records received or when the line dropped a frame
// since the dump was started: nothing is shown, and the dump is asked for again unless
// another comes within the wait for a next part.
void AddEventLogPart(uint16_t offset, const uint8_t* data, size_t length,
                     PendingPanelEvents& events);

// GetMemoryLog's request. While a dump is on its way (asked for and neither whole nor given
// up; a request no part answered, for the link's answer wait) nothing is sent: that dump
// answers. Otherwise the request is sent, counted as the first try, and the lines of earlier
// dumps not yet reported are reported no more; on a thread other than the receive thread it
// returns once a line of them the callback takes has been taken.
void RequestEventLog();
// Reports a line of the dump that answered request unless a later request was sent since.
// The check and the callback are one step for a request from another thread: it waits for a
// line being reported, so that once it returns no line of an earlier dump is reported.
void ReportEventLogLine(uint64_t request, const char* text, int value);
// Called by the link timers: when a dump stopped before it came whole (no next part within
// the line's silence, 3 s, over the modem 6 s), it is dropped and asked for again; true, once,
// when the last try failed too, after the last error has become 211.
bool EventLogDumpRanOut();

// The pause after each part, by which the panel paces its parts (100 ms). Tests and fuzzers
// that feed parts themselves may shorten it.
void SetEventLogPartPause(std::chrono::milliseconds pause);
// The receive thread's pause after a part of length bytes (none for a part that was dropped).
// It runs once the model lock is left, so the timers and the exports are not held up by it.
void PauseAfterEventLogPart(size_t length);

// True from a dump's first part until it came whole or was given up: its parts have the line.
bool EventLogDumpUnderWay();

// Forgets a dump in progress and its tries (a new connection starts with an empty dump buffer).
void ResetEventLogDump();
// Bytes of the dump in progress.
size_t EventLogDumpFill();

// A live event that joined the event list: adds its PANEL_EVENT_NEW_EVENT when a callback is
// set. Returns whether a callback is set (only then is the panel's live record cleared).
bool ReportLiveEvent(const EventLogRecord& record, PendingPanelEvents& events);

}  // namespace halvoranlink
