#pragma once
// The event-text formatter: one event-log record as a time text and an event text in the
// event-text language, with the names of the configuration filled in; and the flags that go
// with a record's line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "halvoranlink/eventlist.h"

namespace halvoranlink {

// Size of the time and event text buffers; a text holds at most kEventTextSize - 1 characters.
inline constexpr size_t kEventTextSize = 256;
// The record code that marks an empty record, and the code whose records are never shown.
inline constexpr uint16_t kEmptyRecordCode = 0xFFFF;
inline constexpr uint16_t kHiddenRecordCode = 8011;

// The LanguageTexts language of every event text; 0 (English) until GetMemoryLog sets one.
int GetEventTextLanguage();
// Keeps language when it is one of the panel's languages; false (nothing changed) otherwise.
bool SetEventTextLanguage(int language);

// Fills timeText and eventText (kEventTextSize bytes each, always terminated). Writes nothing
// and returns false when either is null, the record is null or its code is 8011.
bool FormatEventLogRecord(const EventLogRecord* record, char* timeText, char* eventText);

// The flags of a record's line: 0x20 for a code not in the Contact-ID table, else the entry's
// category as a signed byte, with bit 31 set for alarms and openings.
int EventLineFlags(uint16_t code);

// "time - event" for a record; nothing for a record that gives no line.
std::optional<std::string> EventLogLine(const EventLogRecord& record);

// Reads the 8-byte little-endian record at bytes.
EventLogRecord DecodeEventLogRecord(const uint8_t* bytes);

}  // namespace halvoranlink
