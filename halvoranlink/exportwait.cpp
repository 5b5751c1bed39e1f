#include "halvoranlink/exportwait.h"

#include <atomic>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linktimers.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/threadword.h"

namespace halvoranlink {

namespace {

// Calls of DisconnectCP so far: a watch compares it with its count at the start.
std::atomic<uint64_t> disconnects{0};

// The innermost watch of the thread; only its own thread touches it.
HALVORANLINK_THREAD_WORD const DisconnectWatch* innermost = nullptr;

}  // namespace

bool OnLibraryThread() { return OnReceiveThread() || OnClockThread(); }

bool RefusedOnLibraryThread() {
    if (!OnLibraryThread())
        return false;
    SetLinkError(LINK_ERROR_LIBRARY_THREAD);
    return true;
}

DisconnectWatch::DisconnectWatch() : outer_(innermost), mark_(disconnects.load()) {
    innermost = this;
}

DisconnectWatch::~DisconnectWatch() { innermost = outer_; }

bool DisconnectWatch::disconnected() const { return disconnects.load() != mark_; }

void EndWaitsForDisconnect() { disconnects.fetch_add(1); }

bool WaitEndedByDisconnect() { return innermost != nullptr && innermost->disconnected(); }

}  // namespace halvoranlink
