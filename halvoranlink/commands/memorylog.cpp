#include "halvoranlink/commands/memorylog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/commands/eventtext.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/transport/linkwaits.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"

namespace halvoranlink {

namespace {

namespace ek = paneldata::evt_keypad;

using Clock = std::chrono::steady_clock;

constexpr size_t kRecordSize = 8;
// The panel paces its parts by the time the library takes for each.
std::atomic<std::chrono::milliseconds::rep> partPauseMs{100};

// Guarded by the model lock but for request: filled by the receive thread, requested by
// GetMemoryLog and asked for again by the link timers.
struct LogDump {
    uint8_t buffer[kLogDumpBufferSize];
    size_t fill = 0;
    size_t records = 0;  // received in this dump, also those beyond the buffer
    int tries = 0;       // requests of this dump so far; 0 while none is under way
    // When the dump is given up unless a part comes first; none while no dump is under way.
    std::optional<Clock::time_point> deadline;
    // When GetMemoryLog asked, until the first part comes: a panel with an empty log sends none.
    std::optional<Clock::time_point> requested;
    // The line's dropped frames when the buffer was last started: one dropped since may have
    // been a part of the dump.
    uint64_t dropsAtStart = 0;
    // Moves on with every request GetMemoryLog sends; read without the lock by the delivery of
    // the lines, which reports only those of the latest request.
    std::atomic<uint64_t> request{0};
};

[[gnu::hot]] LogDump& Dump() {
    static LogDump dump;
    return dump;
}

// The log line a receive thread is reporting: set with the check of its request and cleared
// when its callback returns, so that a request from another thread waits for it.
struct LineReport {
    std::mutex lock;
    std::condition_variable done;
    // The connection of the receive thread reporting a line (numbered from 1); 0 while none is.
    uint32_t connection = 0;
};

LineReport& Reporting() {
    static LineReport report;
    return report;
}

// Waits while the current connection's receive thread reports a line of an earlier request.
// A thread left behind by a close is not waited for: its lines reach nobody.
void WaitForLineReported() {
    LineReport& report = Reporting();
    std::unique_lock<std::mutex> guard(report.lock);
    while (report.connection != 0 && ReceiveConnectionCurrent(report.connection))
        report.done.wait_for(guard, std::chrono::milliseconds(100));
}

// The records of the dump from the newest backwards, at most kEventListLimit. An index
// beyond the records received starts at the last one received.
std::vector<EventLogRecord> DumpRecordsNewestFirst(uint16_t newest) {
    const LogDump& dump = Dump();
    const size_t total = dump.fill / kRecordSize;
    std::vector<EventLogRecord> records;
    if (total == 0)
        return records;
    const size_t shown = std::min(total, kEventListLimit);
    records.reserve(shown);
    size_t index = newest < total ? newest : total - 1;
    for (size_t i = 0; i < shown; ++i) {
        records.push_back(DecodeEventLogRecord(dump.buffer + index * kRecordSize));
        index = index == 0 ? total - 1 : index - 1;
    }
    return records;
}

void ReplaceEventList(const std::vector<EventLogRecord>& newestFirst) {
    ClearEventList();
    for (auto record = newestFirst.rbegin(); record != newestFirst.rend(); ++record)
        InsertLiveEvent(*record);
}

// The next part follows within the silence that ends a frame on the line.
Clock::duration NextPartWait() {
    return LinkWait(InterByteTime(Link().linkType.load() == LINK_PSTN));
}

void ForgetDump(LogDump& dump) {
    dump.fill = 0;
    dump.records = 0;
    dump.dropsAtStart = DroppedFrames();
}

// No dump under way: nothing kept, no try counted, nothing waited for.
void EndDump(LogDump& dump) {
    ForgetDump(dump);
    dump.tries = 0;
    dump.deadline.reset();
    dump.requested.reset();
}

// From the request until the dump came whole or was given up; a request that no part
// answered within the link's answer wait is on its way no longer.
bool DumpOnItsWay(const LogDump& dump, Clock::time_point now) {
    return dump.deadline ||
           (dump.requested && now < *dump.requested + LinkAnswerWait(Link().linkType.load()));
}

// Whole: the newest record is one of those received, and the line dropped no frame since the
// buffer was started, so no part is missing before or after it.
bool DumpWhole(const LogDump& dump, uint16_t newest) {
    return newest < dump.records && DroppedFrames() == dump.dropsAtStart;
}

void FinishDump(uint16_t newest, PendingPanelEvents& events) {
    const std::vector<EventLogRecord> records = DumpRecordsNewestFirst(newest);
    ReplaceEventList(records);
    if (Link().callback.load() == nullptr)
        return;
    const uint64_t request = Dump().request.load();
    for (const EventLogRecord& record : records)
        if (std::optional<std::string> line = EventLogLine(record))
            events.push_back({PANEL_EVENT_LOG_RECORD, std::move(*line),
                              EventLineFlags(record.code), 0, request});
}

// The request sent, unless a log on its way answers it; under the model lock.
bool SendEventLogRequest() {
    LogDump& dump = Dump();
    const Clock::time_point now = Clock::now();
    if (DumpOnItsWay(dump, now))
        return false;  // the log on its way answers this call too
    if (!SendSetBitsRequest(ek::kNo, ek::First_Log_To_View_Event, kKeypad8Bit))
        return false;
    ForgetDump(dump);
    dump.tries = 1;
    // No deadline until a part came: a panel with an empty log sends none.
    dump.requested = now;
    // Moved on between two lines, never between a line's check and its callback.
    std::lock_guard<std::mutex> guard(Reporting().lock);
    dump.request.fetch_add(1);
    return true;
}

}  // namespace

void AddEventLogPart(uint16_t offset, const uint8_t* data, size_t length,
                     PendingPanelEvents& events) {
    if (data == nullptr || length < kLogPartTrailer)
        return;
    LogDump& dump = Dump();
    if (dump.tries == 0)
        ForgetDump(dump);  // a dump nobody here asked for (the keypad's) starts with this part
    const size_t room = kLogDumpBufferSize - dump.fill;
    std::memcpy(dump.buffer + dump.fill, data, std::min(length, room));
    dump.fill += std::min(length - kLogPartTrailer, room);
    dump.records += (length - kLogPartTrailer) / kRecordSize;
    dump.tries = std::max(dump.tries, 1);  // a dump the keypad asked for counts as one try
    dump.deadline = Clock::now() + NextPartWait();
    dump.requested.reset();
    if (offset & kMoreLogPartsFollow)
        return;
    // A dump with parts lost on the way: the deadline stays, so it is asked for again unless
    // another one comes.
    if (!DumpWhole(dump, offset)) {
        ForgetDump(dump);
        return;
    }
    FinishDump(offset, events);
    EndDump(dump);
}

void RequestEventLog() {
    {
        std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
        if (!SendEventLogRequest())
            return;
    }
    // A callback's own request is made between two of its lines already.
    if (!OnReceiveThread())
        WaitForLineReported();
}

bool EventLogDumpUnderWay() {
    std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    return Dump().deadline.has_value();
}

void ReportEventLogLine(uint64_t request, const char* text, int value) {
    LineReport& report = Reporting();
    {
        std::lock_guard<std::mutex> guard(report.lock);
        if (request != Dump().request.load())
            return;
        report.connection = ReceiveThreadConnection();
    }
    NotifyPanelEvent(PANEL_EVENT_LOG_RECORD, text, value);
    {
        // A thread held past the close of its connection clears no mark of the next one's.
        std::lock_guard<std::mutex> guard(report.lock);
        if (report.connection == ReceiveThreadConnection())
            report.connection = 0;
    }
    report.done.notify_all();
}

[[gnu::hot]] bool EventLogDumpRanOut() {
    std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    LogDump& dump = Dump();
    const Clock::time_point now = Clock::now();
    if (!dump.deadline || now < *dump.deadline)
        return false;
    ForgetDump(dump);
    if (dump.tries < kEventLogTries) {
        // The first part of the dump asked for again comes within the link's answer wait.
        ++dump.tries;
        dump.deadline = now + LinkAnswerWait(Link().linkType.load());
        SendSetBitsRequest(ek::kNo, ek::First_Log_To_View_Event, kKeypad8Bit);
        return false;
    }
    EndDump(dump);
    SetLinkError(LINK_ERROR_LOG_INCOMPLETE);
    return true;
}

void SetEventLogPartPause(std::chrono::milliseconds pause) { partPauseMs.store(pause.count()); }

void PauseAfterEventLogPart(size_t length) {
    if (length < kLogPartTrailer)
        return;
    if (const auto pause = partPauseMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}

void ResetEventLogDump() {
    std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    EndDump(Dump());
}

size_t EventLogDumpFill() { return Dump().fill; }

bool ReportLiveEvent(const EventLogRecord& record, PendingPanelEvents& events) {
    if (Link().callback.load() == nullptr)
        return false;
    if (std::optional<std::string> line = EventLogLine(record))
        events.push_back({PANEL_EVENT_NEW_EVENT, std::move(*line), EventLineFlags(record.code)});
    return true;
}

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" void GetMemoryLog(int language) {
    // A language outside the panel's tables is taken as English, so the log still comes.
    if (!SetEventTextLanguage(language))
        SetEventTextLanguage(paneldata::kLangEnglish);
    RequestEventLog();
}
