#pragma once
// A descriptor that a thread polls beside its input, so that another thread can wake it at
// once (to stop it) instead of the sleeper looking at a flag every few milliseconds.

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

private:
    int fd_;
};

}  // namespace halvoranlink
