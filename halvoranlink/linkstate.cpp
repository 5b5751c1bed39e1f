#include "halvoranlink/linkstate.h"

#include "halvoranlink/eventcallback.h"
#include "halvoranlink/libraryobject.h"

namespace halvoranlink {

LinkState& Link() {
    static LinkState& state = LibraryObject<LinkState>();
    return state;
}

void NotifyPanelEvent(unsigned type, const char* text, int value) {
    CallEventCallback(type, text, value);
}

}  // namespace halvoranlink
