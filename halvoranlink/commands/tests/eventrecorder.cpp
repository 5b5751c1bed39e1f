/*
 * Records the events the library reports through its callback, so that a test on another thread
 * can read them or wait for them. The list, the hold and the line count stand outside the class
 * because the static callback has no object to reach, and one mutex guards them all. The callback
 * appends and signals the condition variable, on which waiting calls test their condition again. A
 * hold must be released before the callback is replaced.
 */
#include "halvoranlink/commands/tests/eventrecorder.h"

#include <algorithm>
#include <cstring>

#include "halvoranlink/HalvoranLink.h"
#include "paneldata/structures.h"

namespace commandtest {

namespace {

std::mutex lock;
std::condition_variable changed;
std::vector<ReportedEvent> events;
// The hold of HoldAtLogLine: the line it waits at, and whether a thread is inside it.
size_t holdAt = 0;
size_t logLines = 0;
bool held = false;

}  // namespace

EventRecorder::EventRecorder() {
    Clear();
    SetCallbackFunction(&EventRecorder::Callback);
}

EventRecorder::~EventRecorder() {
    Release();  // a replacement waits for a held call
    SetCallbackFunction(nullptr);
}

int EventRecorder::Callback(unsigned type, const char* text, int value) {
    std::unique_lock<std::mutex> guard(lock);
    // Events 6 to 8 carry a number in the text pointer; no test here reads those texts.
    const bool isText = type <= PANEL_EVENT_NEW_EVENT && text != nullptr;
    events.push_back({type, isText ? std::string(text) : std::string(), value});
    changed.notify_all();
    // Only log lines move the count, and it is at least 1 when compared, so a holdAt of 0 matches
    // none. The line is already in the list: with holdAt 10, ten are recorded when the thread
    // stops.
    if (type == PANEL_EVENT_LOG_RECORD && ++logLines == holdAt) {
        held = true;
        changed.notify_all();
        // Waiting gives up the mutex, so other threads can still read the list, clear it or end
        // the hold.
        changed.wait(guard, [] { return !held; });
    }
    return 0;
}

void EventRecorder::HoldAtLogLine(size_t n) {
    std::lock_guard<std::mutex> guard(lock);
    holdAt = n;
}

bool EventRecorder::WaitHeld(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, timeout, [] { return held; });
}

void EventRecorder::Release() {
    {
        std::lock_guard<std::mutex> guard(lock);
        held = false;
        holdAt = 0;
    }
    changed.notify_all();
}

std::vector<ReportedEvent> EventRecorder::Events() const {
    std::lock_guard<std::mutex> guard(lock);
    return events;
}

std::vector<ReportedEvent> EventRecorder::OfType(unsigned type) const {
    std::vector<ReportedEvent> found;
    for (const ReportedEvent& e : Events())
        if (e.type == type)
            found.push_back(e);
    return found;
}

void EventRecorder::Clear() {
    std::lock_guard<std::mutex> guard(lock);
    events.clear();
    logLines = 0;
}

bool EventRecorder::WaitFor(const std::function<bool(const std::vector<ReportedEvent>&)>& done,
                            std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(lock);
    // done runs with the mutex held, and one thread can't lock a std::mutex twice, so it must use
    // the list it is given and not call Events or OfType.
    return changed.wait_for(guard, timeout, [&] { return done(events); });
}

bool EventRecorder::WaitForCount(unsigned type, size_t count,
                                 std::chrono::milliseconds timeout) const {
    return WaitFor(
        [&](const std::vector<ReportedEvent>& all) {
            return size_t(std::count_if(all.begin(), all.end(),
                                        [&](const ReportedEvent& e) { return e.type == type; })) >=
                   count;
        },
        timeout);
}

std::vector<uint8_t> EncodeRecord(const halvoranlink::EventLogRecord& record) {
    std::vector<uint8_t> bytes(8);
    paneldata::Store32(bytes.data(), record.time);
    paneldata::Store16(bytes.data() + 4, record.code);
    bytes[6] = record.parameter1;
    bytes[7] = record.parameter2;
    return bytes;
}

void PutName(uint8_t* image, uint32_t offset, const std::string& name) {
    // Zeroing all 16 bytes first keeps byte 15 a terminator, even when the name is longer.
    std::memset(image + offset, 0, 16);
    std::memcpy(image + offset, name.data(), std::min<size_t>(name.size(), 15));
}

}  // namespace commandtest
