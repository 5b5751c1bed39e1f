#pragma once
// The receive thread: sleeps in poll() on the transport's descriptor until bytes come, cuts
// them into frames and applies them, and notices a lost link: a broken one, and a panel that
// fell silent (linksilence.h), for which it wakes only when the silence could have run out.
// One per connection, owned by ConnectToCP and stopped by LinkClose.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "halvoranlink/frames/frameparser.h"

namespace halvoranlink {

// The silence within a frame after which its bytes are dropped: 3 s, over the modem 6 s.
inline constexpr std::chrono::milliseconds InterByteTime(bool modem) {
    return std::chrono::milliseconds(modem ? 6000 : 3000);
}

// The bytes of one connection on their way from the transport to the frame handling. The
// receive thread runs one; tests feed one directly.
class ReceivePipeline {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReceivePipeline(bool modem = false);
    // On a receive thread whose connection was closed meanwhile, the rest of the bytes are
    // dropped (see ReceiveThreadCurrent).
    void Feed(const uint8_t* bytes, size_t size, Clock::time_point now = Clock::now());
    // Drops a partial frame once no byte came for the inter-byte time.
    void Idle(Clock::time_point now = Clock::now());
    // When a partial frame is to be dropped if no byte comes before; nothing while the parser
    // waits for a start byte.
    std::optional<Clock::time_point> IdleDeadline() const;
    // True when the modem said "NO CARRIER": the link is over.
    bool carrierLost() const { return carrierLost_; }

private:
    FrameParser parser_;
    Clock::duration interByte_;
    Clock::time_point deadline_{};
    bool carrierLost_ = false;
};

// Starts the thread; false when it could not be started.
bool StartReceiveThread();
// Asks the thread to stop and waits up to 5 s for it. A thread that does not stop in time
// (held up in the program's callback) is left to end by itself: its connection counts as
// closed from here on, so it changes no shared state and reports nothing more, and the
// transports refuse every call once closed. Called from the thread itself it only asks.
void StopReceiveThread();
bool ReceiveThreadRunning();
// Makes the running thread work out again when to wake (nothing when none runs).
void WakeReceiveThread();
// True on a receive thread of the library.
bool OnReceiveThread();
// False on a receive thread whose connection has been closed since it started (a thread left
// behind by StopReceiveThread); true on every other thread. The close changes it under the
// model lock, so a check made under that lock holds until the lock is left.
bool ReceiveThreadCurrent();
// The connection a receive thread serves (0 on other threads), and whether one so numbered is
// still the current one.
uint32_t ReceiveThreadConnection();
bool ReceiveConnectionCurrent(uint32_t connection);

}  // namespace halvoranlink
