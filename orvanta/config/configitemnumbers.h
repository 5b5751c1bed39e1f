#pragma once
// The item numbers by which the editor, the wizard and the hooks single items out.
//
// Two numbers name two items each: 184 is "Output %d reset config" (a command) and the hidden
// "Zone %2 is radio zone" (a choice), 185 "Output %d config" (a device-settings button) and the
// hidden "Zone %2 is wired zone" (a choice). Code that singles them out checks the kind too,
// through the helpers below.

#include <cstdint>

#include "orvanta/config/configitemtable.h"

enum ConfigItemNumber : int32_t {
    kItemNoUserCode = 1,  // masked when user codes are hidden from the installer
    kItemNoLearnPendant = 27,
    kItemNoLearnAccessTag = 33,   // never displayed
    kItemNoDeleteAccessTag = 35,  // never displayed
    kItemNoLearnRadioOutput = 64,
    kItemNoAreaExitDelay = 74,          // a page of its own in the wizard
    kItemNoAreaName = 93,               // a page of its own in the wizard
    kItemNoKeypadTamperToOutput = 101,  // keypad 1's cells read-only
    kItemNoSystemDateTime = 120,        // sent to the panel on every change
    kItemNoLearnRadioZone = 177,
    kItemNoZoneDevice = 181,         // the button of EditZoneDevice
    kItemNoZoneName = 183,           // a page of its own in the wizard
    kItemNoOutputResetConfig = 184,  // and the hidden "Zone %2 is radio zone"
    kItemNoOutputDevice = 185,       // and the hidden "Zone %2 is wired zone"
    kItemNoTimeZoneDays = 188,
    kItemNoTimeZonePassword = 189,
    kItemNoHoliday = 190,
    kItemNoChannelTcpIp = 193,
    kItemNoChannelGprs = 194,
    kItemNoChannelCidGsm = 196,
    kItemNoChannelActive = 201,
    kItemNoChannelPhone = 202,
    kItemNoChannelBackup = 203,
    kItemNoRemoteAccessPassword = 236,
    kItemNoGsmIpEnabled = 249,
    kItemNoGsmCidEnabled = 250,
    kItemNoInstallerCode = 310,
    kItemNoDuressDigit = 311,
    kItemNoKeypadNumber = 339,  // never displayed
    kItemNoClearLog = 341,      // does not hide its page although it is not shown
    kItemNoPairKeypad = 379,    // read-only for keypad 1
    kItemNoRemoveKeypad = 381,  // read-only for keypad 1
};

// The item has this number (without the exchanged-dimensions flag).
inline bool IsItemNumber(const CFG_ITEM* item, int32_t number) {
    return item && item->number == number;
}
// "Output %d reset config", not the zone-link choice of the same number.
inline bool IsOutputResetConfigItem(const CFG_ITEM* item) {
    return IsItemNumber(item, kItemNoOutputResetConfig) && item->kind == kItemCommand;
}
// "Output %d config", not the zone-link choice of the same number.
inline bool IsOutputDeviceItem(const CFG_ITEM* item) {
    return IsItemNumber(item, kItemNoOutputDevice) && item->kind == kItemDeviceSettings;
}
