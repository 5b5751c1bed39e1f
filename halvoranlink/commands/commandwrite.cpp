/*
 * Turns a set-bits request into a panel write on the channel that the STAT mirror currently names,
 * and exposes the limited-access flag.
 */
#include "halvoranlink/commands/commandwrite.h"

#include <mutex>

#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/nethook.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

bool LimitedAccess() { return Link().limitedAccess.load(); }

uint32_t CommandChannel() {
    const std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    return paneldata::ReadU32(paneldata::stat::kNo, paneldata::stat::Command_Channel);
}

bool SendSetBitsRequest(uint8_t structure, uint16_t offset, uint32_t mask) {
    // Held from the channel read to the end of the hook; CommandChannel locks the same mutex again
    // on this thread, which works because it is recursive.
    const std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    const uint32_t channel = CommandChannel();
    if (channel == 0)
        return false;
    WritePanelField(channel, structure, offset, kCountSetBits, mask);
    NetEventHookIfOnline(structure, offset, kCountSetBits, 0, int(mask));
    return true;
}

}  // namespace halvoranlink
