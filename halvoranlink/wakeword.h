#pragma once
// A word one thread sleeps on until a deadline or until another thread moves it on: a futex,
// one system call a sleep with the deadline as it stands (no clock read, no descriptor polled).
// The link's clock thread sleeps on one ten times a second.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace halvoranlink {

class WakeWord {
public:
    // The word as it stands; a later Raise() moves it on.
    uint32_t Current() const { return word_.load(); }
    // Moves the word on and wakes every sleeper.
    void Raise();
    // Sleeps while the word still holds seen, until deadline (steady clock; time_point::max()
    // for none). May return early; the caller looks again.
    void SleepUntil(uint32_t seen, std::chrono::steady_clock::time_point deadline) const;

private:
    std::atomic<uint32_t> word_{0};
};

}  // namespace halvoranlink
