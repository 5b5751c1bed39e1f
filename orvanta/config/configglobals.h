#pragma once
// State the configuration editors share: whether the configuration changed since it was last
// saved, and which device lists differ from the panel's.

#include "orvanta/platform/wintypes.h"

// Indexes of DeviceListChanged.
enum DeviceListIndex {
    kRadioZoneIDsListChanged = 0,
    kRadioOutputIDsListChanged = 1,
    kKeypadIDsListChanged = 2,
    kPendantIDsListChanged = 3,
    kRadioZonesConfigChanged = 4,
    kRadioOutputsConfigChanged = 5,
    kDeviceListCount = 6,
};

// The configuration changed since it was last saved to a file.
extern BYTE ConfigModified;
// One flag per device list, in DeviceListIndex order: the list must be sent to the panel.
extern BYTE DeviceListChanged[kDeviceListCount];
