#pragma once
// The exports that wait for the panel (ConnectToCP, SetConfiguration, the information requests,
// the upgrades) wait on the caller's thread. On one of the library's own threads (inside the
// event callback) they refuse at once: the thread that waits would be the one that receives
// the answer or runs the timers. And DisconnectCP ends each of their waits at once.

#include <cstdint>

namespace halvoranlink {

// True on a thread of the library: its receive thread or its clock thread.
bool OnLibraryThread();

// A waiting export's first step: true, with the last error 212, on a library thread.
bool RefusedOnLibraryThread();

// Watches for DisconnectCP while it lives: every wait on its thread (WaitWithPump) ends at once
// on one called since the watch began, on any thread. Watches of one thread nest; the
// innermost decides.
class DisconnectWatch {
public:
    DisconnectWatch();
    ~DisconnectWatch();
    DisconnectWatch(const DisconnectWatch&) = delete;
    DisconnectWatch& operator=(const DisconnectWatch&) = delete;

    // True once DisconnectCP was called since the watch began.
    bool disconnected() const;

private:
    const DisconnectWatch* outer_;
    uint64_t mark_;
};

// DisconnectCP's call: ends the waits of every watch begun before it.
void EndWaitsForDisconnect();

// True when the innermost watch of this thread saw a DisconnectCP; false without a watch.
bool WaitEndedByDisconnect();

}  // namespace halvoranlink
