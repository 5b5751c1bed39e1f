#pragma once
// The wait of keypad 8's configuration-mode request for the panel's answer. The keypad's own
// wait is its display's (a second) and is shorter than the round trip of many links, so the
// request waits as long as the link waits for the answer to its log-in; only when that runs
// out unanswered does the request end as refused.

namespace halvoranlink {

// The request went out: its wait starts, as long as the connected link's answer wait.
void StartConfigRequestWait();
// The panel answered, or the link was opened or closed: no request waits any more.
void EndConfigRequestWait();
// True, once, when a request's wait has run out without an answer; that ends the wait.
bool ConfigRequestWaitRanOut();

}  // namespace halvoranlink
