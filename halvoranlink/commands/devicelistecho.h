#pragma once
// The six device lists of STAT, and the panel's echo of one: once the panel took a write of a
// list it sends the list back as it now holds it (and it sends all six after keypad 8's
// registration and after a learn or a deletion). The receive thread counts the whole lists that
// arrive, each list on its own, so that a setter can tell a list that came after its write from
// what came before.

#include <cstdint>

#include "paneldata/fields.h"

namespace halvoranlink {

struct DeviceList {
    int index;        // its place among the six, in the order below
    uint32_t offset;  // in STAT
    uint32_t size;
    const char* name;  // as the errors name it
};

namespace dl {
inline constexpr DeviceList kRadioZonesConfig{0, paneldata::stat::RadioZonesConfig,
                                              paneldata::stat::RadioZonesConfig_Size,
                                              "radio zones' settings"};
inline constexpr DeviceList kRadioOutputsConfig{1, paneldata::stat::RadioOutputsConfig,
                                                paneldata::stat::RadioOutputsConfig_Size,
                                                "radio outputs' settings"};
inline constexpr DeviceList kRadioZoneIDsList{2, paneldata::stat::RadioZoneIDsList,
                                              paneldata::stat::RadioZoneIDsList_Size,
                                              "radio zones' IDs"};
inline constexpr DeviceList kRadioOutputIDsList{3, paneldata::stat::RadioOutputIDsList,
                                                paneldata::stat::RadioOutputIDsList_Size,
                                                "radio outputs' IDs"};
inline constexpr DeviceList kKeypadIDsList{4, paneldata::stat::KeypadIDsList,
                                           paneldata::stat::KeypadIDsList_Size, "keypads' IDs"};
inline constexpr DeviceList kPendantIDsList{5, paneldata::stat::PendantIDsList,
                                            paneldata::stat::PendantIDsList_Size, "pendants' IDs"};
inline constexpr DeviceList kAll[] = {kRadioZonesConfig,   kRadioOutputsConfig, kRadioZoneIDsList,
                                      kRadioOutputIDsList, kKeypadIDsList,      kPendantIDsList};
}  // namespace dl

// Called as a block frame of structure is applied to the mirror: counts a whole list.
void NoteDeviceListBlock(int structure, uint32_t offset, uint32_t count);
// Whole blocks of the list received since the library was loaded.
uint32_t DeviceListsReceived(const DeviceList& list);

}  // namespace halvoranlink
