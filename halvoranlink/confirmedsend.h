#pragma once
// A block the panel confirms once it took it (the configuration image by its acknowledgement,
// message 55; a device list by sending it back as it now holds it) crosses a line that may
// break it on the way, and the panel drops a broken frame without a word. The block is
// therefore sent again each time its confirmation has not come within its round (the frame's
// line time at the link's speed and the panel's time to answer), while the rest of the wait
// holds another whole round. Every send carries the same bytes, so a late confirmation of an
// earlier send is as good as one of the last.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvoranlink {

enum class ConfirmedSendOutcome {
    kConfirmed,
    kNotSent,       // a write failed (the transport's error stays) or no link was there
    kLinkLost,      // the link broke while the confirmation was awaited
    kNotConfirmed,  // the wait ran out, or a DisconnectCP ended it
};

struct ConfirmedSendResult {
    ConfirmedSendOutcome outcome;
    int sends;  // frames written
};

// One round of a frame of frameBytes on a link of linkType: its line time (ten bits a byte at
// 115200 baud, over the modem 19200) and the panel's time to answer (0.6 s; over the relay 1 s,
// over the modem 2 s).
std::chrono::milliseconds ConfirmedSendRound(int linkType, size_t frameBytes);
// The whole wait: the link's answer wait (10 s, over the modem 120 s), from the first send.
std::chrono::milliseconds ConfirmedSendWait(int linkType);

// Sends data as one block frame of structure at offset, and again as above, until confirmed()
// holds; confirmed is asked while the caller's window messages are dispatched, on its thread.
ConfirmedSendResult SendUntilConfirmed(uint8_t structure, uint16_t offset,
                                       const std::vector<uint8_t>& data,
                                       const std::function<bool()>& confirmed);

}  // namespace halvoranlink
