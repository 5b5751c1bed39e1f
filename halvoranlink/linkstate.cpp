#include "halvoranlink/linkstate.h"

#include "halvoranlink/libraryobject.h"

namespace halvoranlink {

LinkState& Link() {
    static LinkState& state = LibraryObject<LinkState>();
    return state;
}

void NotifyPanelEvent(unsigned type, const char* text, int value) {
    if (PanelEventCallback callback = Link().callback.load())
        callback(type, text, value);
}

}  // namespace halvoranlink
