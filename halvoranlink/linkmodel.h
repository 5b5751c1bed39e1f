#pragma once
// The library's own model of the connected panel: the reset it gets at every connection and
// disconnection, and the pieces of keypad 8's state that the connection exports touch.

#include <cstdint>

namespace halvoranlink {

inline constexpr uint32_t kThisKeypadNumber = 8;

// Factory-default CFG, idle states, keypad number 8, device lists cleared (keypad list 0xFF).
void ResetLinkModel();

// Keypad 8's mode word in KSTAT.
uint32_t Keypad8Mode();
void SetKeypad8Mode(uint32_t mode);

}  // namespace halvoranlink
