#pragma once
// The long fixed waits of the relay and modem dialogues (the relay's 1000 ms pauses, the
// modem's 12 s, 10 s and 1 s pauses and its 60 s call) pass through one scale, so that tests
// can run the dialogues quickly. The scale is 1 unless a test sets another.

#include <chrono>

namespace halvoranlink {

// nominal times the scale, never below 0.
std::chrono::milliseconds LinkWait(std::chrono::milliseconds nominal);
// How long the link waits for the panel's answer to a request that needs one, the log-in first:
// 10 s, over the modem (whose call delays every answer) 120 s, scaled.
std::chrono::milliseconds LinkAnswerWait(int linkType);
// For tests: 0.01 makes every scaled wait a hundredth of its nominal time.
void SetLinkWaitScale(double scale);

}  // namespace halvoranlink
