#include "halvoranlink/wakeevent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace halvoranlink {

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeEvent::Raise() {
    const uint64_t one = 1;
    if (fd_ >= 0) {
        // A full counter (EAGAIN) is raised already.
        [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
    }
}

void WakeEvent::Clear() {
    uint64_t count = 0;
    if (fd_ >= 0) {
        // Not raised (EAGAIN) is cleared already.
        [[maybe_unused]] const ssize_t got = ::read(fd_, &count, sizeof count);
    }
}

bool WakeEvent::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
    using namespace std::chrono;
    nanoseconds left = deadline == steady_clock::time_point::max()
                           ? nanoseconds::max()
                           : nanoseconds(deadline - steady_clock::now());
    if (left <= nanoseconds::zero())
        return false;
    // Without a descriptor nobody can wake the sleeper: it looks again every 100 ms.
    if (fd_ < 0)
        left = std::min<nanoseconds>(left, milliseconds(100));
    // One system call per sleep: the clock thread wakes ten times a second for as long as a
    // panel is connected.
    timespec timeout{};
    timeout.tv_sec = time_t(duration_cast<seconds>(left).count());
    timeout.tv_nsec = long((left % seconds(1)).count());
    pollfd p{fd_, POLLIN, 0};
    const bool forever = left == nanoseconds::max();
    return ::ppoll(&p, fd_ >= 0 ? 1 : 0, forever ? nullptr : &timeout, nullptr) > 0;
}

}  // namespace halvoranlink
