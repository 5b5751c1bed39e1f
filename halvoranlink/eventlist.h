#pragma once
// The panel's event records, newest first, filled by live events and by the log dump.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvoranlink {

inline constexpr size_t kEventListLimit = 2029;

// 8 bytes on the wire, little-endian: time (seconds since 1970, UTC), Contact-ID code, two
// parameters. Code 0xFFFF marks an empty record.
struct EventLogRecord {
    uint32_t time = 0;
    uint16_t code = 0;
    uint8_t parameter1 = 0;
    uint8_t parameter2 = 0;
};

// Puts record at the head of the list; the list keeps kEventListLimit records at most.
void InsertLiveEvent(const EventLogRecord& record);
std::vector<EventLogRecord> EventListCopy();
void ClearEventList();

}  // namespace halvoranlink
