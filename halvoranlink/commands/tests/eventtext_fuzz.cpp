// Arbitrary event-log records, names and languages through the event-text formatter: every
// text stays terminated within its buffer, whatever the record or the configuration holds.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "halvoranlink/commands/eventtext.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace cf = paneldata::cfg;
    if (size < 9)
        return 0;
    const halvoranlink::EventLogRecord record = halvoranlink::DecodeEventLogRecord(data);
    halvoranlink::SetEventTextLanguage(int(int8_t(data[8])) % 16);
    // The rest becomes names (no terminator promised) and the date format.
    const uint32_t tables[] = {cf::area_name, cf::output_name, cf::zone_name, cf::user_name};
    size_t at = 9;
    for (uint32_t table : tables) {
        const size_t n = size - at < 64 ? size - at : 64;
        std::memcpy(paneldata::CFG + table, data + at, n);
        at += n;
    }
    paneldata::WriteU32(cf::kNo, cf::alt_flags_date_format, size & 1);
    char timeText[halvoranlink::kEventTextSize + 1];
    char eventText[halvoranlink::kEventTextSize + 1];
    timeText[halvoranlink::kEventTextSize] = eventText[halvoranlink::kEventTextSize] = '\x7F';
    if (halvoranlink::FormatEventLogRecord(&record, timeText, eventText)) {
        if (std::strlen(timeText) >= halvoranlink::kEventTextSize ||
            std::strlen(eventText) >= halvoranlink::kEventTextSize ||
            timeText[halvoranlink::kEventTextSize] != '\x7F' ||
            eventText[halvoranlink::kEventTextSize] != '\x7F')
            __builtin_trap();
    }
    halvoranlink::EventLineFlags(record.code);
    return 0;
}
