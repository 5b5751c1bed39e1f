#pragma once
// The receive thread: polls the transport, cuts the bytes into frames and applies them, and
// notices a lost link. One per connection, owned by ConnectToCP and stopped by LinkClose.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "halvoranlink/frameparser.h"

namespace halvoranlink {

// The bytes of one connection on their way from the transport to the frame handling. The
// receive thread runs one; tests feed one directly.
class ReceivePipeline {
public:
    using Clock = std::chrono::steady_clock;

    // stop: when it is raised, the rest of the bytes being fed are dropped (a thread asked to
    // stop applies nothing more, even if it was held up inside a callback).
    explicit ReceivePipeline(bool modem = false, const std::atomic<bool>* stop = nullptr);
    void Feed(const uint8_t* bytes, size_t size, Clock::time_point now = Clock::now());
    // Drops a partial frame once no byte came for the inter-byte time.
    void Idle(Clock::time_point now = Clock::now());
    // True when the modem said "NO CARRIER": the link is over.
    bool carrierLost() const { return carrierLost_; }

private:
    FrameParser parser_;
    const std::atomic<bool>* stop_;
    Clock::duration interByte_;
    Clock::time_point deadline_{};
    bool carrierLost_ = false;
};

// Starts the thread; false when it could not be started.
bool StartReceiveThread();
// Asks the thread to stop and waits up to 5 s for it. A thread that does not stop in time is
// left to end by itself; the transports refuse every call once closed, so it can never touch
// a closed descriptor. Called from the thread itself it only asks.
void StopReceiveThread();
bool ReceiveThreadRunning();
// True on a receive thread of the library.
bool OnReceiveThread();

}  // namespace halvoranlink
