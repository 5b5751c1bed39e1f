#pragma once
// Key codes of a keypad as the logic reads them from Key_Code: 0-9 are the digits.

#include <cstdint>

namespace halvoranlink::keypad {

inline constexpr uint32_t kKeyConfig = 10;
inline constexpr uint32_t kKeyConfirm = 11;
inline constexpr uint32_t kKeyButton1 = 12;
inline constexpr uint32_t kKeyButton4 = 15;
inline constexpr uint32_t kKeyConfirm2 = 16;  // the second confirm key; EnterConfigMode uses it
inline constexpr uint32_t kKeyPrevious = 17;
inline constexpr uint32_t kKeyNext = 18;
inline constexpr uint32_t kKeyBack = 19;
inline constexpr uint32_t kKeyControlMenu = 20;
inline constexpr uint32_t kKeyHelp = 21;
inline constexpr uint32_t kKeyFire = 22;
inline constexpr uint32_t kKeyMedical = 23;
inline constexpr uint32_t kKeyPanic = 24;
inline constexpr uint32_t kKeyQuickArm = 25;
inline constexpr uint32_t kKeyViewStatus = 26;

}  // namespace halvoranlink::keypad
