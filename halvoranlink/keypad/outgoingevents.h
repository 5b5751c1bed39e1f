#pragma once
// Sends the requests the keypad logic raised in structures 17, 19 and 27 during one iteration
// of the state-update loop, and clears the marks.

namespace halvoranlink {

void SendOutgoingEvents();

}  // namespace halvoranlink
