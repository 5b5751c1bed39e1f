#pragma once
// What every command export shares: the access tests and the one write through which a request
// reaches the panel as keypad 8.

#include <cstdint>

namespace halvoranlink {

// Keypad 8's bit in the per-keypad request words.
inline constexpr uint32_t kKeypad8Bit = 1u << 8;

// True while the panel granted only limited access.
bool LimitedAccess();
// STAT Command_Channel: a request is sent only while it is not 0.
uint32_t CommandChannel();
// True when number lies in 0..count-1.
inline bool InRange(int number, int count) { return number >= 0 && number < count; }

// Sends a set-bits request (count 0, the mask as data) when Command_Channel is not 0, then
// calls the network hook when the panel's network is online. False when the channel is 0.
bool SendSetBitsRequest(uint8_t structure, uint16_t offset, uint32_t mask);

}  // namespace halvoranlink
