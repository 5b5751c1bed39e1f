// The library's life: at unload a connected panel is disconnected.

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/connectionlock.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

class HalvoranLinkLibrary {
public:
    HalvoranLinkLibrary() {
        // The shared objects used at unload are built first, so they outlive this one.
        Link();
        ConnectionLock();
        paneldata::ModelLock();
        LastLinkError();
    }
    ~HalvoranLinkLibrary() {
        if (Link().connected.load())
            DisconnectCP();
    }
};

const HalvoranLinkLibrary theLibrary;

}  // namespace

}  // namespace halvoranlink
