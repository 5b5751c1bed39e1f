/*
 * Passes a field change on to an empty hook while the model's online bit is set.
 */
#include "halvoranlink/nethook.h"

#include <mutex>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

void NetEventHook(int, int, int, int, int, int) {}

void NetEventHookIfOnline(int structure, int field, int kind, int element, int value) {
    // Held across both the test and the hook; being recursive, it admits a thread that already
    // holds it.
    const std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    if (paneldata::TestBit(paneldata::stat::kNo, paneldata::stat::Net_Online,
                           paneldata::stat::Net_Online_Bit))
        NetEventHook(structure, field, kind, element, value, 0);
}

}  // namespace halvoranlink
