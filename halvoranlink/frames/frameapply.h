#pragma once
// What a frame from the panel does: the answer to a waiting caller, or a write applied to the
// mirror followed by a run of the state-update loop and the events for the program.

#include <cstdint>
#include <string>
#include <vector>

#include "halvoranlink/frames/frameparser.h"

namespace halvoranlink {

// Events a frame raised, called once the model lock is left so that a callback may call
// the exports.
struct PendingPanelEvent {
    unsigned type;
    std::string text;
    int value;
    // Events 6 to 8 carry a zone number in place of the text pointer.
    uintptr_t textAsNumber = 0;
    // A log line: the memory log request its dump answered.
    uint64_t logRequest = 0;
};
using PendingPanelEvents = std::vector<PendingPanelEvent>;

// A complete frame with a correct sum: an ACK or NAK ends a waiting caller's wait; a data frame
// is applied while nobody waits or a caller waits, and dropped while the answer state holds an
// answer (a NAK code, the lost link).
void HandleParsedFrame(const ParsedFrame& frame);

// Calls the program's callback for each event in order; stops when the calling receive
// thread's connection was closed meanwhile.
void DeliverPanelEvents(const PendingPanelEvents& events);

// Applies a data frame to the mirror under the model lock and, unless the frame's handler
// ends it early, describes it, raises the refresh events and runs the state-update loop.
// The events for the program are added to events in the order they are to be called.
void ApplyFrame(const ParsedFrame& frame, PendingPanelEvents& events);

}  // namespace halvoranlink
