#pragma once
// TCP on 127.0.0.1 for the simulator's network peers (the relay, the slow network in front of
// it): listening on a port, the port a socket is bound to, and a write that stalls at most 5 s.

#include <cstddef>

namespace panelsim {

// A non-blocking listening socket on 127.0.0.1:port (0: a free port); throws
// std::runtime_error naming what when it cannot listen.
int ListenOnLoopback(int port, const char* what);
// The local port of a bound socket.
int LocalPort(int fd);
// Writes all of bytes to a socket, waiting while it is full; false when it broke or stayed
// full for 5 s.
bool SendAll(int fd, const char* bytes, size_t size);

}  // namespace panelsim
