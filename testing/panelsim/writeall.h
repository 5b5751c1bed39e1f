#pragma once
// Writes all of a buffer to a non-blocking descriptor, a pseudo-terminal's master or a socket,
// waiting while it is full.

#include <cstddef>

namespace panelsim {

enum class Descriptor { kTerminal, kSocket };

// False when the descriptor broke or stayed full for 5 s. A socket is written without
// SIGPIPE, so that a peer gone away is a failed write rather than the end of the process.
bool WriteAll(int fd, const char* bytes, size_t size, Descriptor kind);

}  // namespace panelsim
