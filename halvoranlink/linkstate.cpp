/*
 * Holds the one connection state that the library's threads share, built on first use, with the
 * few operations on it that need more than a plain load or store.
 */
#include "halvoranlink/linkstate.h"

#include "halvoranlink/eventcallback.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"

namespace halvoranlink {

[[gnu::hot]] LinkState& Link() {
    static LinkState& state = LibraryObject<LinkState>();
    return state;
}

bool SetAnswerStateUnlessLost(int32_t value) {
    int32_t state = Link().answerState.load();
    // A failed exchange reloads state, so a loss marked in the meantime ends the loop instead of
    // being overwritten.
    while (state != kAnswerLinkLost) {
        if (Link().answerState.compare_exchange_weak(state, value))
            return true;
    }
    return false;
}

bool RequireLink() {
    if (Link().connected.load())
        return true;
    SetLinkError(LINK_ERROR_SEND, 3);
    return false;
}

void NotifyPanelEvent(unsigned type, const char* text, int value) {
    CallEventCallback(type, text, value);
}

}  // namespace halvoranlink
