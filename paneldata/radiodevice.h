#pragma once
// Single settings of a radio device, addressed by RadioDeviceField number.

#include <cstdint>

#include "paneldata/devicelists.h"

namespace paneldata {

// Field numbers 0 to 35. Fields 23 to 30 are bits of the output record, the others bits of the
// zone record; several numbers name the same bits for different device types.
using RadioDeviceField = unsigned;
inline constexpr RadioDeviceField kRadioDeviceFieldCount = 36;

// True for the fields that live in the output record.
bool IsRadioOutputField(RadioDeviceField field);

// The field's value from one record; 0 for a field number above 35.
uint8_t GetRecordField(const RadioDeviceRecord& record, RadioDeviceField field);
// Stores the value, cut to the field's width, in the field's bits; no other bit changes and
// byte 0 (the type) never does. Switch fields 11, 12 and 35: non-zero sets bits 0 to 2 of byte 1,
// zero clears bit 0 only. A field number above 35 changes nothing.
void SetRecordField(RadioDeviceRecord& record, RadioDeviceField field, uint8_t value);

// The same on the lists in this instance's STAT: the zone record deviceIndex (0 to 31) or the
// output record deviceIndex (0 to 15), as the field says. An index outside its list reads 0 and
// writes nothing.
uint8_t GetRadioDeviceField(int deviceIndex, RadioDeviceField field);
void SetRadioDeviceField(int deviceIndex, RadioDeviceField field, uint8_t value);

}  // namespace paneldata
