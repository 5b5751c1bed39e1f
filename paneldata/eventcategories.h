#pragma once
// The six categories of panel events with the panel text that names each. Row i names the
// category bit 1 << i, which is also the memory log's filter value for it.

#include <cstdint>

namespace paneldata {

struct EventCategoryName {
    uint16_t category;  // the category bit in the low byte of an event's flags
    uint16_t textNo;    // LanguageTexts number of its name
};

inline constexpr int kEventCategoryCount = 6;

inline constexpr EventCategoryName EventCategoryNames[kEventCategoryCount] = {
    {1, 152},   // "Alarms"
    {2, 202},   // "Troubles"
    {4, 182},   // "Open/Close"
    {8, 193},   // "Bypasses/Disables"
    {16, 214},  // "Tests"
    {32, 223},  // "Panel"
};

static_assert(EventCategoryNames[5].category == 1u << 5);

}  // namespace paneldata
