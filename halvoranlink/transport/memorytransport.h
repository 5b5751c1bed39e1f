#pragma once
// A transport in memory for unit tests that link halvoranlink_core: no pty, no receive thread,
// no clock. While a MemoryTransport exists the library counts as connected over it with full
// access, exactly as after a successful ConnectToCP (the model is reset the same way), so a
// test can run RunStateUpdate pass by pass and read back every frame the library sent.
//
//   halvoranlink::MemoryTransport link;            // connected, model reset, frames recorded
//   halvoranlink::RunStateUpdate();                // or raise events first
//   for (const auto& f : link.Frames()) ...        // structure, offset, count, data
//   link.Receive(halvoranlink::MakeLinkFrame(...)); // a frame from the panel, applied at once
//
// Only one may exist at a time. Its destructor leaves the connected state without a log-out
// and restores the normal transports. ConnectToCP also runs over it (with its receive thread),
// which polls an empty queue: frames from the panel reach the library only through Receive().

#include <cstdint>
#include <memory>
#include <vector>

#include "halvoranlink/receivethread.h"

namespace halvoranlink {

struct RecordedFrame {
    uint8_t structure = 0;
    uint16_t offset = 0;
    uint16_t count = 0;
    std::vector<uint8_t> data;
    // The first four data bytes as a little-endian word (the mask or value of short frames).
    uint32_t value() const;
};

class MemoryTransport {
public:
    // resetModel: reset the mirror as ConnectToCP does (default CFG, idle states, keypad 8).
    explicit MemoryTransport(bool resetModel = true);
    ~MemoryTransport();
    MemoryTransport(const MemoryTransport&) = delete;
    MemoryTransport& operator=(const MemoryTransport&) = delete;

    // Every frame written since the start or the last ClearFrames, in order.
    std::vector<RecordedFrame> Frames() const;
    // The raw bytes written, frames and anything else.
    std::vector<uint8_t> Bytes() const;
    void ClearFrames();
    // Makes every later write fail (as a broken line would, error 199).
    void SetWriteFails(bool fails);
    // The panel's answer was the limited-access NAK.
    void SetLimitedAccess(bool limited);
    // Bytes from the panel, parsed and applied on the calling thread as the receive thread
    // would (state-update loop and callbacks included).
    void Receive(const std::vector<uint8_t>& bytes);

private:
    ReceivePipeline pipeline_;
};

}  // namespace halvoranlink
