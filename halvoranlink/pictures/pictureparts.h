#pragma once
// The receive thread's side of a picture transfer: a part of message 51 becomes the events
// for the program, and the link close ends a transfer under way.

#include <cstddef>
#include <cstdint>

#include "halvoranlink/frames/frameapply.h"

namespace halvoranlink {

// Handles one part and adds its event (camera busy, picture damaged, picture done). False
// when the frame ends there: a status message or a part that was dropped.
bool ReceivePicturePart(uint16_t offset, const uint8_t* data, size_t length,
                        PendingPanelEvents& events);

// Closes a picture file that is still open; what it held is removed.
void ClosePictureFile();

// Ends a transfer that has waited kPicturePartWait for its next part, with error 226 and
// PANEL_EVENT_PICTURE_DONE for its zone; called once a second by the link's timer.
void EndSilentPictureTransfer();

}  // namespace halvoranlink
