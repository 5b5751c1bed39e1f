/*
 * Gates a hook with an empty body on a bit in STAT.
 */
#include "paneldata/nethook.h"

#include <mutex>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace paneldata {

void NetEventHook(int, int, int, int, int, int) {}

void NetEventHookIfOnline(int structure, int field, int kind, int element, int value) {
    // Held across both test and hook call; being recursive, it admits a thread already holding it.
    const std::lock_guard<std::recursive_mutex> model(ModelLock());
    if (TestBit(stat::kNo, stat::Net_Online, stat::Net_Online_Bit))
        NetEventHook(structure, field, kind, element, value, 0);
}

}  // namespace paneldata
