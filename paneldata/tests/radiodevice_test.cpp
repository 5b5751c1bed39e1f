/*
 * Exercises the packed settings of radio device records, first on local records through
 * SetRecordField and GetRecordField, then by index in the shared STAT buffer through
 * SetRadioDeviceField and GetRadioDeviceField. A record is a type byte followed by four settings
 * bytes, and a field may cover part of a byte, a whole byte or bits in two neighbouring bytes.
 * STAT outlives a single test, so the tests that use it fill their regions first. The last test
 * pins the byte order and memory layout of device identifiers.
 */
#include "paneldata/radiodevice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace paneldata {

namespace {

RadioDeviceRecord Record(uint8_t type, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    return RadioDeviceRecord{type, {b1, b2, b3, b4}};
}

}  // namespace

TEST(RadioDeviceField, EveryFieldRoundTripsAndTouchesOnlyItsBits) {
    // Width of each field as its range allows, checked by writing all ones into a zero record and
    // zero into an all-ones record: the bits that change must be the same both ways.
    for (RadioDeviceField f = 0; f < kRadioDeviceFieldCount; ++f) {
        // Writing 1 to these sets 0x07 but writing 0 clears just bit 0, so the comparison of both
        // directions cannot hold for them.
        if (f == 11 || f == 12 || f == 35) continue;  // switches store differently
        RadioDeviceRecord zero = Record('1', 0, 0, 0, 0);
        RadioDeviceRecord ones = Record('1', 0xFF, 0xFF, 0xFF, 0xFF);
        // 0xFF is wider than most fields, so the setter has to cut it to the field's width; bits
        // spilled into a neighbour would break the comparison below.
        SetRecordField(zero, f, 0xFF);
        SetRecordField(ones, f, 0);
        // The complement turns the bits cleared in the all-ones record into ones. Field 2 occupies
        // bits 1 to 3 of the second settings byte, so both sides give 0x0E there.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(uint8_t(zero.settings[b]), uint8_t(~ones.settings[b])) << "field " << f << " byte " << b + 1;
        EXPECT_EQ(zero.type, '1');
        EXPECT_EQ(ones.type, '1');
        const uint8_t max = GetRecordField(zero, f);
        EXPECT_GT(max, 0) << "field " << f;
        EXPECT_EQ(GetRecordField(ones, f), 0) << "field " << f;
        // The field is still all ones here, so a setter that merely ORed the value in would read
        // back the maximum of a wider field.
        SetRecordField(zero, f, 1);
        EXPECT_EQ(GetRecordField(zero, f), 1) << "field " << f;
    }
}

TEST(RadioDeviceField, WidthsOfTheTable) {
    const struct {
        RadioDeviceField field;
        uint8_t max;
    } cases[] = {{0, 1},  {2, 7},  {8, 3},  {9, 7},  {14, 7}, {17, 7},  {18, 7},  {21, 7}, {22, 3},
                 {24, 3}, {25, 3}, {27, 7}, {28, 3}, {29, 255}, {30, 255}, {31, 3}, {34, 3}};
    for (const auto& c : cases) {
        RadioDeviceRecord r = Record('E', 0, 0, 0, 0);
        SetRecordField(r, c.field, 0xFF);
        EXPECT_EQ(GetRecordField(r, c.field), c.max) << "field " << c.field;
    }
}

TEST(RadioDeviceField, SplitFields) {
    // Field 24 keeps its low bit in bit 7 of the first byte and its high bit in bit 0 of the
    // second. Writing 2 (binary 10) must therefore clear the 0x80 set here.
    RadioDeviceRecord out = Record('E', 0x80, 0x00, 0, 0);
    SetRecordField(out, 24, 2);
    EXPECT_EQ(out.settings[1] & 0x01, 0x01);
    EXPECT_EQ(out.settings[0] & 0x80, 0x00);
    EXPECT_EQ(GetRecordField(out, 24), 2);

    RadioDeviceRecord zone = Record('2', 0x40, 0x00, 0, 0);  // field 33 = 2
    SetRecordField(zone, 34, 3);
    EXPECT_EQ(zone.settings[0], 0xC0);
    EXPECT_EQ(zone.settings[1], 0x01);
    EXPECT_EQ(GetRecordField(zone, 34), 3);
    EXPECT_EQ(GetRecordField(zone, 33), 2);
}

TEST(RadioDeviceField, SwitchFieldsSetThreeBitsAndClearOne) {
    for (RadioDeviceField f : {11u, 12u, 35u}) {
        RadioDeviceRecord r = Record('4', 0, 0, 0, 0);
        SetRecordField(r, f, 1);
        EXPECT_EQ(r.settings[0], 0x07) << f;
        EXPECT_EQ(GetRecordField(r, f), 1) << f;
        SetRecordField(r, f, 0);
        EXPECT_EQ(r.settings[0], 0x06) << f;
        // Field 9 reads the same three low bits, so a switch turned off leaves it at 6, not 0.
        EXPECT_EQ(GetRecordField(r, 9), 6) << f;
    }
}

TEST(RadioDeviceField, FieldTwoKeepsTheOtherBitsOfItsByte) {
    RadioDeviceRecord r = Record('1', 0, 0xF1, 0, 0);
    SetRecordField(r, 2, 5);
    EXPECT_EQ(r.settings[1], 0xF1 | 5 << 1);
    EXPECT_EQ(GetRecordField(r, 2), 5);
}

TEST(RadioDeviceField, UnknownFieldsAndIndicesChangeNothing) {
    // The nonzero pattern lets a stray write of 0 show up in the scan below.
    std::memset(STAT + stat::RadioZonesConfig, 0x5A, 160 + 96 + 48 + 96 + 72 + 80);
    SetRadioDeviceField(0, 36, 1);
    // The zone list has 160 / 5 = 32 records and the output list 80 / 5 = 16, so 32 and 16 are
    // each one past the end; field 23 selects the output list.
    SetRadioDeviceField(32, 0, 0);
    SetRadioDeviceField(-1, 0, 0);
    SetRadioDeviceField(16, 23, 0);
    for (uint32_t i = stat::RadioZonesConfig; i < stat::Report_Channel_State; ++i) ASSERT_EQ(STAT[i], 0x5A) << i;
    EXPECT_EQ(GetRadioDeviceField(0, 36), 0);
    EXPECT_EQ(GetRadioDeviceField(32, 0), 0);
    EXPECT_EQ(GetRadioDeviceField(16, 29), 0);
}

TEST(RadioDeviceField, InstanceListsAreAddressedByIndexAndRecordKind) {
    std::memset(STAT + stat::RadioZonesConfig, 0, 160);
    std::memset(STAT + stat::RadioOutputsConfig, 0, 80);
    STAT[stat::RadioOutputsConfig + 5 * 15] = 'W';
    SetRadioDeviceField(15, 29, 0xAB);  // output field: output record 15
    SetRadioDeviceField(31, 21, 5);     // zone field: zone record 31
    EXPECT_EQ(STAT[stat::RadioOutputsConfig + 5 * 15 + 3], 0xAB);
    EXPECT_EQ(STAT[stat::RadioOutputsConfig + 5 * 15], 'W');
    // Field 21 is the top three bits of the last settings byte: offset 5 * 31 + 4 = 159, the final
    // byte of the zone list.
    EXPECT_EQ(STAT[stat::RadioZonesConfig + 5 * 31 + 4], 5 << 5);
    EXPECT_EQ(GetRadioDeviceField(15, 29), 0xAB);
    EXPECT_EQ(GetRadioDeviceField(31, 21), 5);
    EXPECT_TRUE(IsRadioOutputField(23));
    EXPECT_FALSE(IsRadioOutputField(31));
    EXPECT_FALSE(IsRadioOutputField(36));
}

TEST(DeviceLists, IdentifiersAreLowestByteFirst) {
    EXPECT_EQ(DeviceIdValue(DeviceId{{0x56, 0x34, 0x12}}), 0x123456u);
    EXPECT_TRUE(IsNoDevice(DeviceId{{0, 0, 0}}));
    EXPECT_TRUE(IsNoDevice(DeviceId{{0xFF, 0xFF, 0xFF}}));
    EXPECT_FALSE(IsNoDevice(DeviceId{{0xFF, 0xFF, 0xFE}}));
    KeypadIDsList list;
    std::memset(&list, 0, sizeof list);
    list.keypads[8].id = DeviceId{{1, 2, 3}};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&list);
    // Keypad entries take 8 bytes with the identifier at offset 4, so entry 8 has it at bytes 68
    // to 70.
    EXPECT_EQ(bytes[8 * 8 + 4], 1);
    EXPECT_EQ(bytes[8 * 8 + 6], 3);
}

}  // namespace paneldata
