/*
 * Reads and writes packed radio-device settings through one table, kPlaces, which gives each field
 * number its record kind, shape and bit position. The list functions take the record kind from
 * that table, let RecordAt check the index and point into STAT, and leave the bit work to
 * GetRecordField or SetRecordField. Field numbers are checked before they index the table.
 */
#include "paneldata/radiodevice.h"

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace paneldata {

namespace {

enum class Shape : uint8_t { kBits, kSplit, kSwitch };

// Where a field lies: record, byte 1 to 4, lowest bit and width. A split field has its value
// bit 0 in byte 1 bit 7 and its value bit 1 in byte 2 bit 0.
struct FieldPlace {
    bool output;
    Shape shape;
    uint8_t byte;
    uint8_t bit;
    uint8_t width;
};

constexpr FieldPlace Z(uint8_t byte, uint8_t bit, uint8_t width) { return {false, Shape::kBits, byte, bit, width}; }
constexpr FieldPlace O(uint8_t byte, uint8_t bit, uint8_t width) { return {true, Shape::kBits, byte, bit, width}; }
// Reads as plain bit 0 of byte 1; the kSwitch shape matters only for writing.
constexpr FieldPlace kZoneSwitch = {false, Shape::kSwitch, 1, 0, 1};

// Indexed by field number, so entries must keep their positions. Places may overlap: fields 3, 4
// and 10 all use byte 1 bit 2, so writing one changes the others.
constexpr FieldPlace kPlaces[kRadioDeviceFieldCount] = {
    Z(2, 5, 1), Z(1, 7, 1), Z(2, 1, 3), Z(1, 2, 1), Z(1, 2, 1), Z(1, 3, 1),  // 0-5
    Z(1, 1, 1), Z(1, 1, 1), Z(1, 4, 2), Z(1, 0, 3), Z(1, 2, 1), kZoneSwitch,  // 6-11
    kZoneSwitch, Z(1, 4, 2), Z(2, 0, 3), Z(4, 1, 1), Z(4, 0, 1), Z(3, 2, 3),  // 12-17
    Z(3, 5, 3), Z(4, 2, 1), Z(4, 3, 1), Z(4, 5, 3), Z(3, 0, 2), O(2, 5, 1),   // 18-23
    {true, Shape::kSplit, 1, 7, 2}, O(2, 3, 2), O(2, 1, 2), O(1, 3, 3), O(1, 0, 2), O(3, 0, 8),  // 24-29
    O(4, 0, 8), Z(1, 1, 2), Z(1, 3, 2), Z(1, 5, 2), {false, Shape::kSplit, 1, 7, 2}, kZoneSwitch,  // 30-35
};

// Byte 1 to 4 of a record (byte 0 is the type).
uint8_t& Byte(RadioDeviceRecord& r, int byte) { return r.settings[byte - 1]; }
uint8_t Byte(const RadioDeviceRecord& r, int byte) { return r.settings[byte - 1]; }

RadioDeviceRecord* RecordAt(bool output, int index) {
    const int count = output ? kRadioOutputCount : kRadioZoneCount;
    if (index < 0 || index >= count) return nullptr;
    // Records are 5 bytes with alignment 1, so they may start anywhere: zone 2 lies 10 bytes into
    // its list.
    const uint32_t offset = (output ? stat::RadioOutputsConfig : stat::RadioZonesConfig) + 5 * uint32_t(index);
    return reinterpret_cast<RadioDeviceRecord*>(STAT + offset);
}

}  // namespace

bool IsRadioOutputField(RadioDeviceField field) { return field < kRadioDeviceFieldCount && kPlaces[field].output; }

uint8_t GetRecordField(const RadioDeviceRecord& record, RadioDeviceField field) {
    if (field >= kRadioDeviceFieldCount) return 0;
    const FieldPlace& p = kPlaces[field];
    // Byte 1 = 0x80 and byte 2 = 0x01 give 1 | 2 = 3.
    if (p.shape == Shape::kSplit) return uint8_t((Byte(record, 1) >> 7 & 1) | (Byte(record, 2) & 1) << 1);
    const unsigned mask = (1u << p.width) - 1;
    return uint8_t(Byte(record, p.byte) >> p.bit & mask);
}

void SetRecordField(RadioDeviceRecord& record, RadioDeviceField field, uint8_t value) {
    if (field >= kRadioDeviceFieldCount) return;
    const FieldPlace& p = kPlaces[field];
    uint8_t& b1 = Byte(record, 1);
    switch (p.shape) {
        case Shape::kSwitch:
            // On and off are not inverses: switching 0x00 on gives 0x07, and switching that off
            // leaves 0x06.
            b1 = value ? uint8_t(b1 | 0x07) : uint8_t(b1 & ~0x01);
            return;
        case Shape::kSplit:
            b1 = uint8_t((b1 & 0x7F) | (value & 1) << 7);
            Byte(record, 2) = uint8_t((Byte(record, 2) & 0xFE) | (value >> 1 & 1));
            return;
        case Shape::kBits: {
            uint8_t& b = Byte(record, p.byte);
            const unsigned mask = ((1u << p.width) - 1) << p.bit;
            // Masking after the shift keeps an oversized value out of neighbouring bits. Field 17
            // has mask 0x1C: value 9 shifts to 0x24, is cut to 0x04 and reads back as 1.
            b = uint8_t((b & ~mask) | (unsigned(value) << p.bit & mask));
            return;
        }
    }
}

uint8_t GetRadioDeviceField(int deviceIndex, RadioDeviceField field) {
    if (field >= kRadioDeviceFieldCount) return 0;
    const RadioDeviceRecord* record = RecordAt(kPlaces[field].output, deviceIndex);
    return record ? GetRecordField(*record, field) : 0;
}

void SetRadioDeviceField(int deviceIndex, RadioDeviceField field, uint8_t value) {
    if (field >= kRadioDeviceFieldCount) return;
    RadioDeviceRecord* record = RecordAt(kPlaces[field].output, deviceIndex);
    if (record) SetRecordField(*record, field, value);
}

}  // namespace paneldata
