#pragma once
// Handlers of the two message numbers whose data is not a write into a panel structure:
// parts of a camera picture (51) and parts of the panel's event log (62). They run inside the
// application of a frame, under the model lock.

#include <cstddef>
#include <cstdint>

#include "halvoranlink/frames/frameapply.h"

namespace halvoranlink {

// A part of a camera picture. Returns false when the frame ends there (camera busy, picture
// CRC error, file that cannot be created).
bool HandlePicturePart(uint16_t offset, const uint8_t* data, size_t length,
                       PendingPanelEvents& events);

// A part of the panel's event-log dump.
void HandleEventLogPart(uint16_t offset, const uint8_t* data, size_t length,
                        PendingPanelEvents& events);

// A live event announced by the panel (the live event record of STAT): joins the event list
// and is reported as PANEL_EVENT_NEW_EVENT. A record of zeros (none came) is no event.
void HandleLiveEvent(PendingPanelEvents& events);

}  // namespace halvoranlink
