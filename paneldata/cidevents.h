#pragma once
// The Contact-ID event codes the system knows, with their category and panel text.

#include <cstddef>
#include <cstdint>

namespace paneldata {

// Categories: one bit each.
enum CidCategory : uint8_t {
    kCidAlarm = 1,
    kCidTrouble = 2,
    kCidOpenClose = 4,
    kCidBypass = 8,
    kCidTest = 16,
    kCidOther = 32,
};

// One 8-byte record: code (1xxx new event, 3xxx restore or closing, 4xxx and 8xxx the panel's
// own events and restores, 9xxx voice messages, 10000 voice mail), category, a reserved zero
// byte and the number of the event's text in LanguageTexts.
struct CidEvent {
    int32_t code;
    uint8_t category;
    uint8_t reserved;
    uint16_t textNo;
};
static_assert(sizeof(CidEvent) == 8);

inline constexpr size_t kCidEventCount = 138;
extern const CidEvent CidEventTable[kCidEventCount];

// The first record of table with code, or nullptr: a code not there has no category and no text.
const CidEvent* FindCidEvent(const CidEvent* table, size_t count, int32_t code);
// The same over CidEventTable.
const CidEvent* FindCidEvent(int32_t code);

}  // namespace paneldata
