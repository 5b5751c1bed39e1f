#include "halvoranlink/commands/memorylog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/commands/eventtext.h"
#include "halvoranlink/linkstate.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"

namespace halvoranlink {

namespace {

namespace ek = paneldata::evt_keypad;

constexpr size_t kRecordSize = 8;
// The panel paces its parts by the time the library takes for each.
std::atomic<std::chrono::milliseconds::rep> partPauseMs{100};

// Written only by the receive thread, inside a frame's application.
struct LogDump {
    uint8_t buffer[kLogDumpBufferSize];
    size_t fill = 0;
};

LogDump& Dump() {
    static LogDump dump;
    return dump;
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

void FinishDump(uint16_t newest, PendingPanelEvents& events) {
    const std::vector<EventLogRecord> records = DumpRecordsNewestFirst(newest);
    ReplaceEventList(records);
    if (Link().callback.load() == nullptr)
        return;
    for (const EventLogRecord& record : records)
        if (std::optional<std::string> line = EventLogLine(record))
            events.push_back({PANEL_EVENT_LOG_RECORD, std::move(*line), EventLineFlags(record.code)});
}

}  // namespace

void AddEventLogPart(uint16_t offset, const uint8_t* data, size_t length,
                     PendingPanelEvents& events) {
    if (data == nullptr || length < kLogPartTrailer)
        return;
    LogDump& dump = Dump();
    const size_t room = kLogDumpBufferSize - dump.fill;
    std::memcpy(dump.buffer + dump.fill, data, std::min(length, room));
    dump.fill += std::min(length - kLogPartTrailer, room);
    if (offset & kMoreLogPartsFollow)
        return;
    FinishDump(offset, events);
    dump.fill = 0;
}

void SetEventLogPartPause(std::chrono::milliseconds pause) { partPauseMs.store(pause.count()); }

void PauseAfterEventLogPart(size_t length) {
    if (length < kLogPartTrailer)
        return;
    if (const auto pause = partPauseMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}

void ResetEventLogDump() { Dump().fill = 0; }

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
    SendSetBitsRequest(ek::kNo, ek::First_Log_To_View_Event, kKeypad8Bit);
}
