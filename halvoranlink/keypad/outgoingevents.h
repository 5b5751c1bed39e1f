#pragma once
// Sends the requests the keypad logic raised in structures 17, 19 and 27 during one iteration
// of the state-update loop, and clears the marks.

#include <cstdint>

#include "paneldata/fields.h"

namespace halvoranlink {

// One mask image per outgoing structure, bit for bit in the structure's layout. A set bit says
// that the keypad logic raised that bit of the incoming copy in this iteration and that it must
// be sent. Library data only: never part of the mirror, never written by a frame. Bits are set
// only through MarkEventToSend, which also notes the image as marked, so that an iteration that
// raised nothing (every 100 ms tick) reads none of the images.
struct EventSendMaskImages {
    alignas(4) uint8_t keypad[paneldata::evt_keypad::kSize];             // structure 17
    alignas(4) uint8_t user[paneldata::evt_user::kSize];                 // structure 19
    alignas(4) uint8_t remoteKeypad[paneldata::evt_remote_keypad::kSize];  // structure 27
    // Per image (keypad, user, remote keypad): a bit may be set.
    bool marked[3];
};
extern EventSendMaskImages EventSendMasks;

// The mask image of structure 17, 19 or 27 (nullptr for any other number).
uint8_t* EventSendMask(int structNo);
// Marks one bit for sending; structures without a mask and bits outside the image are ignored.
void MarkEventToSend(int structNo, uint32_t offset, uint32_t bit);
// True when the mask bit is set.
bool EventSendMarked(int structNo, uint32_t offset, uint32_t bit);
// True when no mask bit of any structure is set.
bool EventSendMasksEmpty();

// Sends every marked bit of structure 17, then 19, then 27, each as a one-bit set-bits frame
// (reset-bits when the bit is clear in the incoming copy), while Command_Channel is not 0; then
// clears the masks, whether or not anything could be sent. Runs under the model lock.
void SendOutgoingEvents();
void SendKeypadEvents();
void SendUserEvents();
void SendRemoteKeypadEvents();

}  // namespace halvoranlink
