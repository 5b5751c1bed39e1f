#pragma once
// The five device-list lines at the end of a configuration file: the identifiers of the learnt
// radio zones, radio outputs, pendants and keypads, and the keypad types. The same reading of
// their elements serves the device-list pass of Open and the check after loading.

#include <string>
#include <string_view>

#include "paneldata/devicelists.h"

// The device lists a configuration file carries.
struct ConfigDeviceLists {
    paneldata::RadioZoneIDsList radioZones;
    paneldata::RadioOutputIDsList radioOutputs;
    paneldata::PendantIDsList pendants;
    paneldata::KeypadIDsList keypads;
};

// Which of the lists the device-list pass changed (they must be sent to the panel).
struct ConfigDeviceListFlags {
    bool radioZones = false;
    bool radioOutputs = false;
    bool keypads = false;
    bool pendants = false;
};

// The bytes the device-list lines of a complete file carry: 32 x 3 + 16 x 3 + 32 x 3 + 9 x 3
// + 9.
inline constexpr int kDeviceListLineBytes = 276;

// Appends the five lines, each ended by CR LF.
void WriteDeviceListLines(const ConfigDeviceLists& lists, std::string& out);

// The device-list pass: stores every element of the device-list lines of text in lists and
// raises the flags their values call for. A list without its line, elements beyond those on a
// line and elements that cannot be read keep their values and raise nothing.
void ApplyDeviceListLines(std::string_view text, ConfigDeviceLists& lists, ConfigDeviceListFlags& flags);

// The check after loading: how many of the bytes the device-list lines of text carry equal
// the bytes in lists.
int CountMatchingDeviceBytes(std::string_view text, const ConfigDeviceLists& lists);
