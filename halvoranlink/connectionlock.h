#pragma once

#include <mutex>

#include "halvoranlink/exportwait.h"

namespace halvoranlink {

// Guards the connection's lifecycle: ConnectToCP, DisconnectCP and what they start and stop.
// Taken before the model lock, never inside it.
std::recursive_mutex& ConnectionLock();

// DisconnectCP's work without its end of the waits: logs out and closes the link; false when
// not connected. The caller holds the connection lock.
bool CloseConnection();

// ConnectToCP's run under the connection lock. A DisconnectCP called meanwhile ends it: on the
// caller's threads it ends the waits and then waits for the lock; from the event callback,
// which must not wait for the connecting thread, it only ends the waits (EndConnectAttempt).
class ConnectAttempt {
public:
    ConnectAttempt();
    ~ConnectAttempt();
    ConnectAttempt(const ConnectAttempt&) = delete;
    ConnectAttempt& operator=(const ConnectAttempt&) = delete;

    // Ends the run; true when a DisconnectCP came since it began.
    bool Finish();

private:
    DisconnectWatch watch_;
    bool finished_ = false;
};

// For a DisconnectCP on a library thread: ends the waits of a ConnectToCP that runs and has
// not finished; false when none does.
bool EndConnectAttempt();

}  // namespace halvoranlink
