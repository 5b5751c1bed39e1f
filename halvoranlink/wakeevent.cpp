#include "halvoranlink/wakeevent.h"

#include <sys/eventfd.h>
#include <unistd.h>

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

}  // namespace halvoranlink
