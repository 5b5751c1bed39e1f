/*
 * Sends what the descriptor takes, then waits in poll for room and goes on from the first unsent
 * byte, so a partial write loses nothing.
 */
#include "testing/panelsim/writeall.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace panelsim {

namespace {

// This limits one wait, not the whole call: a slow peer that keeps reading may take longer.
constexpr int kWriteStallMs = 5000;

}  // namespace

bool WriteAll(int fd, const char* bytes, size_t size, Descriptor kind) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = kind == Descriptor::kSocket
                              ? ::send(fd, bytes + done, size - done, MSG_NOSIGNAL)
                              : ::write(fd, bytes + done, size - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        // A full descriptor or an interrupted call is worth another try.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kWriteStallMs) <= 0)
            return false;
    }
    return true;
}

}  // namespace panelsim
