/*
 * Turns the receiver's outcome for a picture part into an event for the program and a flag telling
 * whether the frame goes on. Part events are queued in the caller's list, while the end of a
 * silent transfer is notified directly. The transfer itself lives in the shared receiver.
 */
#include "halvoranlink/pictures/pictureparts.h"

#include <chrono>
#include <optional>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/pictures/picturereceiver.h"
#include "halvoranlink/transport/linkwaits.h"

namespace halvoranlink {

namespace {

// Events 6 to 8 carry the zone as the integer value of the text argument.
PendingPanelEvent ZoneEvent(unsigned type, uint8_t zone) {
    PendingPanelEvent event{type, {}, 0};
    event.textAsNumber = zone;
    return event;
}

}  // namespace

bool ReceivePicturePart(uint16_t offset, const uint8_t* data, size_t length,
                        PendingPanelEvents& events) {
    const PartOutcome outcome = Pictures().HandlePart(offset, data, length);
    switch (outcome.result) {
    case PartResult::kCameraBusy:
        events.push_back(ZoneEvent(PANEL_EVENT_CAMERA_BUSY, outcome.zone));
        return false;
    case PartResult::kPictureDamaged:
        events.push_back(ZoneEvent(PANEL_EVENT_PICTURE_CRC_ERROR, outcome.zone));
        return false;
    case PartResult::kDropped:
        return false;
    case PartResult::kStored:
        return true;
    // Finished means the last part came, not that the picture is good: a wrong length or checksum
    // also ends here, with the link error telling which.
    case PartResult::kFinished:
        events.push_back(ZoneEvent(PANEL_EVENT_PICTURE_DONE, outcome.zone));
        return true;
    }
    return false;
}

void ClosePictureFile() { Pictures().Close(); }

void EndSilentPictureTransfer() {
    // The optional keeps zone 0 apart from no transfer having ended. The receiver's lock is
    // already released when the event goes out.
    const std::optional<uint8_t> zone =
        Pictures().EndSilentTransfer(std::chrono::steady_clock::now(), LinkWait(kPicturePartWait));
    if (zone)
        NotifyPanelEvent(PANEL_EVENT_PICTURE_DONE,
                         reinterpret_cast<const char*>(uintptr_t(*zone)), 0);
}

}  // namespace halvoranlink
