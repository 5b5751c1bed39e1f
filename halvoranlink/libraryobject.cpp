// The library's life: at unload a connected panel is disconnected.
//
// The unload can come at any point of the process's end (a return from main, exit(), dlclose)
// and after any other object of the library was destroyed. So everything DisconnectCP and the
// threads it stops use (connection state, locks, the receive thread's and the clock's control
// blocks, the error texts, the event list, the picture file) is built on first use and never
// destroyed.

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkstate.h"

namespace halvoranlink {

namespace {

class HalvoranLinkLibrary {
public:
    ~HalvoranLinkLibrary() {
        if (Link().connected.load())
            DisconnectCP();
    }
};

const HalvoranLinkLibrary theLibrary;

}  // namespace

}  // namespace halvoranlink
