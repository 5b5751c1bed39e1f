/*
 * Counts whole device lists of STAT as their blocks arrive, one counter for each list.
 */
#include "halvoranlink/commands/devicelistecho.h"

#include "halvoranlink/linkstate.h"
#include "paneldata/structures.h"

namespace halvoranlink {

// DeviceList::index addresses the counters, so the array needs one slot for each entry of kAll.
static_assert(sizeof(LinkState::deviceListsReceived) / sizeof(LinkState::deviceListsReceived[0]) ==
              sizeof(dl::kAll) / sizeof(dl::kAll[0]));

void NoteDeviceListBlock(int structure, uint32_t offset, uint32_t count) {
    if (structure != paneldata::kSTAT)
        return;
    // Offset and size must both match, so a block holding part of a list counts nothing.
    for (const DeviceList& list : dl::kAll)
        if (list.offset == offset && list.size == count)
            ++Link().deviceListsReceived[list.index];
}

uint32_t DeviceListsReceived(const DeviceList& list) {
    return Link().deviceListsReceived[list.index].load();
}

}  // namespace halvoranlink
