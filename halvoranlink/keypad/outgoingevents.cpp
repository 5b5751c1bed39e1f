#include "halvoranlink/keypad/outgoingevents.h"

namespace halvoranlink {

void SendOutgoingEvents() {}

}  // namespace halvoranlink
