#pragma once
// The radio-device lists the panel keeps in STAT and that cross the library boundary whole.
// Every type is a plain byte image of fixed size, so a list is copied, not marshalled.

#include <cstdint>
#include <type_traits>

#include "paneldata/fields.h"

namespace paneldata {

// The setting record of one radio zone or radio output: byte 0 the device type character
// (zones '1', '2', '4', '5', '6', '7', '8', '<'; outputs 'E', 'W'; '7' is a camera PIR),
// bytes 1 to 4 the packed settings addressed by RadioDeviceField numbers.
struct RadioDeviceRecord {
    uint8_t type;
    uint8_t settings[4];
};

// The radio identifier of one device, stored and sent in byte order 0, 1, 2 (lowest first);
// the 24-bit values 0 and 0xFFFFFF mean no device.
struct DeviceId {
    uint8_t bytes[3];
};

inline constexpr uint32_t DeviceIdValue(const DeviceId& id) {
    return uint32_t(id.bytes[0]) | uint32_t(id.bytes[1]) << 8 | uint32_t(id.bytes[2]) << 16;
}
inline constexpr bool IsNoDevice(const DeviceId& id) {
    return DeviceIdValue(id) == 0 || DeviceIdValue(id) == 0xFFFFFF;
}

// One keypad of the keypad list: byte 0 the keypad type (kNoKeypad: none), bytes 4 to 6 its
// identifier; bytes 1 to 3 and 7 are the panel's and are kept as they arrive.
struct KeypadIdRecord {
    uint8_t type;
    uint8_t panelBytes1To3[3];
    DeviceId id;
    uint8_t panelByte7;
};
inline constexpr uint8_t kNoKeypad = 0xFF;

inline constexpr int kRadioZoneCount = 32;
inline constexpr int kRadioOutputCount = 16;
inline constexpr int kPendantCount = 32;
inline constexpr int kKeypadListCount = 9;

struct RadioZonesConfig {
    RadioDeviceRecord zones[kRadioZoneCount];
};
struct RadioOutputsConfig {
    RadioDeviceRecord outputs[kRadioOutputCount];
};
struct RadioZoneIDsList {
    DeviceId ids[kRadioZoneCount];
};
struct RadioOutputIDsList {
    DeviceId ids[kRadioOutputCount];
};
// One pendant per user.
struct PendantIDsList {
    DeviceId ids[kPendantCount];
};
// Keypads 0 to 8.
struct KeypadIDsList {
    KeypadIdRecord keypads[kKeypadListCount];
};

static_assert(sizeof(RadioDeviceRecord) == 5 && alignof(RadioDeviceRecord) == 1);
static_assert(sizeof(DeviceId) == 3 && alignof(DeviceId) == 1);
static_assert(sizeof(KeypadIdRecord) == 8 && alignof(KeypadIdRecord) == 1);
static_assert(sizeof(RadioZonesConfig) == stat::RadioZonesConfig_Size);
static_assert(sizeof(RadioOutputsConfig) == stat::RadioOutputsConfig_Size);
static_assert(sizeof(RadioZoneIDsList) == stat::RadioZoneIDsList_Size);
static_assert(sizeof(RadioOutputIDsList) == stat::RadioOutputIDsList_Size);
static_assert(sizeof(PendantIDsList) == stat::PendantIDsList_Size);
static_assert(sizeof(KeypadIDsList) == stat::KeypadIDsList_Size);
static_assert(std::is_trivially_copyable_v<KeypadIDsList> && std::is_standard_layout_v<KeypadIDsList>);
static_assert(std::is_trivially_copyable_v<RadioZonesConfig> && std::is_standard_layout_v<RadioZonesConfig>);

}  // namespace paneldata
