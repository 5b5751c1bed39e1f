#pragma once
// A descriptor that a thread polls beside its input, so that another thread can wake it at
// once (to stop it) instead of the sleeper looking at a flag every few milliseconds.

#include <chrono>

namespace halvoranlink {

class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // False when no descriptor could be made.
    bool valid() const { return fd_ >= 0; }
    // Readable (POLLIN) from a Raise() until the next Clear().
    int descriptor() const { return fd_; }
    void Raise();
    void Clear();
    // Sleeps until the event is raised or until deadline; true when it was raised.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;

private:
    int fd_;
};

}  // namespace halvoranlink
