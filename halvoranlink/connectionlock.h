#pragma once

#include <mutex>

namespace halvoranlink {

// Guards the connection's lifecycle: ConnectToCP, DisconnectCP and what they start and stop.
// Taken before the model lock, never inside it.
std::recursive_mutex& ConnectionLock();

}  // namespace halvoranlink
