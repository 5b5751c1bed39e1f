#include "halvoranlink/linkstate.h"

namespace halvoranlink {

LinkState& Link() {
    static LinkState& state = *new LinkState;
    return state;
}

void NotifyPanelEvent(unsigned type, const char* text, int value) {
    if (PanelEventCallback callback = Link().callback.load())
        callback(type, text, value);
}

}  // namespace halvoranlink
