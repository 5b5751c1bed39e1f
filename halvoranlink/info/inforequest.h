#pragma once
// One information request: clear the answer, send the request bit as keypad 8, and wait,
// dispatching the caller's messages, until the receive thread names the request's answer as
// stored.

#include <cstdint>
#include <functional>

namespace halvoranlink {

struct InfoRequest {
    uint16_t offset;      // of the request word in EVT_Keypad_Event
    uint32_t mask;        // the request bit
    void (*clearAnswer)();  // clears the answer fields in STAT (called under the model lock)
    uint32_t answer;      // its answer as LinkState::infoAnswer names it
};

// Runs the request; true when its answer arrived within timeoutSeconds (another request's late
// answer does not count), after readAnswer has run under the model lock (so the answer fields
// are read whole). False at once, with nothing sent, on a library thread (error 212), without a
// link (error 199) or while another request waits (error 213): the requests share one answer
// word. False after the wait: no answer in time (error 214), a link lost meanwhile (208), or a
// DisconnectCP, which ends the wait at once (216).
bool RunInfoRequest(const InfoRequest& request, int timeoutSeconds,
                    const std::function<void()>& readAnswer);

}  // namespace halvoranlink
