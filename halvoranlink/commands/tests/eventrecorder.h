#pragma once
// Records what the library reports through PanelEventCallback, from any thread, so a test can
// wait for a condition with a deadline.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "halvoranlink/eventlist.h"

namespace commandtest {

struct ReportedEvent {
    unsigned type;
    std::string text;
    int value;
};

// Installs itself as the callback for its lifetime (one at a time).
class EventRecorder {
public:
    EventRecorder();
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<ReportedEvent> Events() const;
    // The reported events of one type, in order.
    std::vector<ReportedEvent> OfType(unsigned type) const;
    void Clear();
    // Waits until done(events) holds; false at the deadline.
    bool WaitFor(const std::function<bool(const std::vector<ReportedEvent>&)>& done,
                 std::chrono::milliseconds timeout) const;
    // Waits until count events of type arrived.
    bool WaitForCount(unsigned type, size_t count, std::chrono::milliseconds timeout) const;
    // The library's thread stays inside the call that reports the n-th log line (from 1,
    // counted since the last Clear), once recorded, until Release; 0 holds none.
    void HoldAtLogLine(size_t n);
    // Waits until a thread is held there.
    bool WaitHeld(std::chrono::milliseconds timeout) const;
    void Release();

private:
    static int Callback(unsigned type, const char* text, int value);
};

// The 8 bytes of a record as the panel stores it.
std::vector<uint8_t> EncodeRecord(const halvoranlink::EventLogRecord& record);

// Writes name (cut to 15 characters, terminated) as the 16-byte name at offset of image.
void PutName(uint8_t* image, uint32_t offset, const std::string& name);

}  // namespace commandtest
