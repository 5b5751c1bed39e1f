/*
 * Checks that the field layout, the parameter schema, the named field constants and the structure
 * table agree with each other. FieldLayout gives the place and shape of each field, and the layout
 * tests look for gaps, overlaps and parts outside their field. ParamSchema names single settings,
 * bits and events, and its tests tie each record to a layout field before they try the lookup by
 * structure, offset and data. The last tests compare the constants with StructTable and with
 * literal offsets, so that moving a field has to be a deliberate change here too.
 */
#include "paneldata/paramschema.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace paneldata {

namespace {

// Leaves out named parts, which lie inside another field and would look like overlaps. Table order
// is kept, because the callers compare each field with the one before it.
std::vector<const FieldLayoutEntry*> FieldsOf(int structNo) {
    std::vector<const FieldLayoutEntry*> out;
    for (const FieldLayoutEntry& f : FieldLayout)
        if (f.structNo == structNo && !f.part) out.push_back(&f);
    return out;
}

// Accepts any offset inside a field, not just its start. A whole field stands before its parts in
// the table, so the whole field is found first.
const FieldLayoutEntry* FieldAt(int structNo, uint32_t offset) {
    for (const FieldLayoutEntry& f : FieldLayout)
        if (f.structNo == structNo && offset >= f.offset && offset < f.offset + f.size) return &f;
    return nullptr;
}

}  // namespace

TEST(FieldLayout, ConfigurationFieldsTileTheWholeImage) {
    uint32_t next = 0, total = 0;
    for (const FieldLayoutEntry* f : FieldsOf(kCFG)) {
        // Demanding equality rules out gaps as well as overlaps, so every byte of the
        // configuration belongs to exactly one field.
        EXPECT_EQ(f->offset, next) << f->name << " does not start where the field before it ends";
        next = f->offset + f->size;
        total += f->size;
    }
    EXPECT_EQ(total, kCfgSize);
    EXPECT_EQ(next, kCfgSize);
}

TEST(FieldLayout, FieldsLieInsideTheirStructureInOrderWithoutOverlap) {
    for (int n = 0; n < kStructCount; ++n) {
        const auto fields = FieldsOf(n);
        // Even numbers from 6 up are working copies. They share the layout of the incoming copy
        // after them, so fields listed under such a number would be duplicates.
        if (n >= 6 && n % 2 == 0) {
            EXPECT_TRUE(fields.empty()) << "working copy " << n << " has its own fields";
            continue;
        }
        EXPECT_FALSE(fields.empty()) << "structure " << n;
        uint32_t end = 0;
        for (const FieldLayoutEntry* f : fields) {
            // Gaps are allowed here, unlike in the configuration: a field may start later than the
            // end of the one before it but not earlier.
            EXPECT_GE(f->offset, end) << f->name << " overlaps the field before it in " << n;
            EXPECT_TRUE(StructRangeValid(n, f->offset, f->size)) << f->name << " crosses the end of " << n;
            // Only byte fields, such as texts, may start off a four-byte boundary.
            EXPECT_EQ(f->offset % 4 == 0 || f->kind == FieldKind::kBytes, true) << f->name << " is not word aligned";
            end = f->offset + f->size;
        }
    }
}

TEST(FieldLayout, NamedPartsLieInsideTheFieldBeforeThem) {
    // Moves on only at whole fields, so several parts in a row are all measured against the same
    // field.
    const FieldLayoutEntry* before = nullptr;
    for (const FieldLayoutEntry& f : FieldLayout) {
        if (f.part) {
            // Stops the test if the table opens with a part, because the next lines use the
            // pointer.
            ASSERT_NE(before, nullptr);
            EXPECT_EQ(f.structNo, before->structNo);
            EXPECT_GE(f.offset, before->offset) << f.name;
            EXPECT_LE(f.offset + f.size, before->offset + before->size) << f.name;
        } else {
            before = &f;
        }
    }
}

TEST(FieldLayout, ShapesAsTheLayoutGivesThem) {
    struct Case {
        int structNo;
        uint32_t offset, size, count, stride;
    };
    // Size is often count times stride, as in 8 * 50 = 400 or 31 * 36 = 1116, but it need not be:
    // remote_access_server_address takes 52 bytes with one element of stride 50, and dns_server 17
    // with one of 16. So all three numbers are checked separately.
    const Case cases[] = {
        {kCFG, cfg::phone_number_or_server_address, 400, 8, 50},
        {kCFG, cfg::control_menu, 31 * 9 * 4, 31, 36},
        {kCFG, cfg::pendant_buttons, 5 * 32 * 4, 5, 128},
        {kCFG, cfg::remote_access_server_address, 52, 1, 50},
        {kCFG, cfg::dns_server, 17, 1, 16},
        {kCFG, cfg::Zone_Mapping, 32, 8, 4},
        {kCFG, cfg::system_date, 8, 2, 4},
        {kSTAT, stat::Output_Action_State, 64, 16, 4},
        {kSTAT, stat::RadioZonesConfig, 160, 1, 160},
        {kBUS_BSTAT, bus_bstat::Select_area, 128, 32, 4},
        {kKSTAT, kstat::Keypad_Mode, 36, 9, 4},
        {kEVT_User_Event, evt_user::Bypass_Zone_User_Request_Event, 128, 32, 4},
    };
    for (const Case& c : cases) {
        const FieldLayoutEntry* f = FieldAt(c.structNo, c.offset);
        ASSERT_NE(f, nullptr) << c.structNo << ":" << c.offset;
        // FieldAt also matches an offset in the middle of a field, so the start has to be compared
        // as well.
        EXPECT_EQ(f->offset, c.offset) << f->name;
        EXPECT_EQ(f->size, c.size) << f->name;
        EXPECT_EQ(f->count, c.count) << f->name;
        EXPECT_EQ(f->stride, c.stride) << f->name;
    }
    // Entries 6 and 7 are 50 bytes apart, from 6032 to 6082, which puts the field itself at 5732.
    EXPECT_EQ(cfg::phone_number_or_server_address + 6 * cfg::phone_number_or_server_address_Stride, 6032u);
    EXPECT_EQ(cfg::phone_number_or_server_address + 7 * cfg::phone_number_or_server_address_Stride, 6082u);
}

TEST(FieldLayout, RadioDeviceListsFillTheirPartOfStat) {
    // Listed in the order of their offsets, since the loop below expects each list to start where
    // the one before it ended.
    const uint32_t lists[][2] = {{stat::RadioZonesConfig, stat::RadioZonesConfig_Size},
                                 {stat::RadioZoneIDsList, stat::RadioZoneIDsList_Size},
                                 {stat::RadioOutputIDsList, stat::RadioOutputIDsList_Size},
                                 {stat::PendantIDsList, stat::PendantIDsList_Size},
                                 {stat::KeypadIDsList, stat::KeypadIDsList_Size},
                                 {stat::RadioOutputsConfig, stat::RadioOutputsConfig_Size}};
    uint32_t next = 2300;
    for (const auto& l : lists) {
        EXPECT_EQ(l[0], next);
        next = l[0] + l[1];
    }
    // The last list must end exactly where the next field begins, which leaves no unused bytes
    // between them.
    EXPECT_EQ(next, stat::Report_Channel_State);
}

TEST(ParamSchema, RecordsPerStructureAndKind) {
    std::map<uint32_t, int> perStruct;
    std::map<uint32_t, int> perKind;
    for (const ParamSchemaRecord& r : ParamSchema) {
        ++perStruct[r.structNo];
        ++perKind[r.kind];
        // The structure name is stored in each record and also returned by a function; both must
        // give the same text.
        EXPECT_STREQ(r.structName, SchemaStructName(int(r.structNo)));
    }
    // Working copies have no records, so the even numbers from 6 up are missing. The counts add up
    // to 1089 records. Comparing whole maps also catches a record under a structure number that is
    // not listed.
    const std::map<uint32_t, int> structs = {{0, 220}, {1, 295}, {2, 114}, {3, 79}, {4, 17},  {5, 157},
                                             {7, 54},  {9, 14},  {11, 6},  {13, 25}, {15, 6},  {17, 47},
                                             {19, 25}, {21, 3},  {23, 2},  {25, 6},  {27, 14}, {29, 5}};
    EXPECT_EQ(perStruct, structs);
    EXPECT_EQ(perKind[kParamWord], 7);
    EXPECT_EQ(perKind[kParamLearn], 5);
    EXPECT_EQ(perKind[kParamDelete], 5);
}

TEST(ParamSchema, EveryRecordNamesAFieldOfItsKind) {
    for (const ParamSchemaRecord& r : ParamSchema) {
        // A record may point at one element inside an array field, so its offset need not be the
        // field's start.
        const FieldLayoutEntry* f = FieldAt(int(r.structNo), r.offset);
        ASSERT_NE(f, nullptr) << r.name;
        switch (r.kind) {
            case kParamBitSet: EXPECT_EQ(f->kind, FieldKind::kBitSet) << r.name; break;
            case kParamLearn: EXPECT_EQ(f->kind, FieldKind::kLearn) << r.name; break;
            case kParamDelete: EXPECT_EQ(f->kind, FieldKind::kDelete) << r.name; break;
            case kParamWord: EXPECT_EQ(f->kind, FieldKind::kWord) << r.name; break;
            case kParamFlag: EXPECT_EQ(f->kind, FieldKind::kFlags) << r.name; break;
            case kParamStatus: EXPECT_EQ(f->kind, FieldKind::kStatus) << r.name; break;
            case kParamState: EXPECT_EQ(f->kind, FieldKind::kState) << r.name; break;
            default: ADD_FAILURE() << "kind " << r.kind << " of " << r.name;
        }
        // For these kinds, second is a bit number within a 32-bit word, so it has to stay below
        // 32.
        if (r.kind == kParamFlag || r.kind == kParamState || r.kind == kParamStatus) {
            EXPECT_LT(r.second, 32u) << r.name;
        }
    }
}

TEST(ParamSchema, OnlyTheBitsOfAStatusWordShareAPlace) {
    // Flags and states are told apart by their bit, so the key holds structure, offset and bit.
    // For the other kinds the place alone is the key, and only status records may share one.
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> bitRecords;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<const ParamSchemaRecord*>> others;
    for (const ParamSchemaRecord& r : ParamSchema) {
        if (r.kind == kParamFlag || r.kind == kParamState) {
            EXPECT_TRUE(bitRecords.insert({r.structNo, r.offset, r.second}).second) << r.name;
        } else {
            others[{r.structNo, r.offset}].push_back(&r);
        }
    }
    for (const auto& [place, recs] : others) {
        if (recs.size() == 1) continue;
        for (const ParamSchemaRecord* r : recs) EXPECT_EQ(r->kind, kParamStatus) << r->name;
        // The vector keeps table order, so front() is the record that stands first in the schema
        // for this word.
        EXPECT_EQ(recs.front()->second, 0u) << "bit 0 must come first at " << place.first << ":" << place.second;
    }
}

TEST(ParamSchema, StateFamiliesCarryTheElementInTheirNames) {
    std::vector<std::string> names;
    // Calling rfind with position 0 can match only at the start of the name, so this is a prefix
    // test.
    for (const ParamSchemaRecord& r : ParamSchema)
        if (r.structNo == kBUS_BSTAT && r.kind == kParamState && std::string(r.name).rfind("Area_is_Armed(", 0) == 0) {
            names.push_back(r.name);
            // The name has already been added, so size() - 1 is the index of this element:
            // Area_is_Armed(2) must lie at 4 + 4 * 2 = 12.
            EXPECT_EQ(r.offset, 4 + 4 * uint32_t(names.size() - 1));
            EXPECT_EQ(r.first, 4u);
        }
    EXPECT_EQ(names, (std::vector<std::string>{"Area_is_Armed(0)", "Area_is_Armed(1)", "Area_is_Armed(2)",
                                                "Area_is_Armed(3)"}));
}

TEST(ParamSchema, DescriberLookups) {
    struct Case {
        int structNo;
        uint32_t offset, data;
        const char* name;  // nullptr: no record
    };
    // Data picks the record when a word holds separate bits: at configuration offset 8044, 1 << 11
    // finds PSTN_Enabled, while 0x3, with two bits set, finds nothing. Offset 8 with data 2 is bit
    // 1 of the second area word, hence Area_is_Disarmed(1). The date record is found even with
    // data 0. A working copy gives no record although its incoming copy does, and so do structure
    // numbers outside the table.
    const Case cases[] = {
        {kCFG, 520, 0x5, "User_code_can_arm"},
        {kCFG, 8052, 0x1, nullptr},
        {kCFG, 4388, 0, "system_date (RTC update)"},
        {kCFG, 8044, 1u << 11, "PSTN_Enabled"},
        {kCFG, 8044, 1u << 0, nullptr},
        {kCFG, 8044, 0x3, nullptr},
        {kSTAT, 2868, 1u << 6, "Restart_Network"},
        {kSTAT, 104, 0xFFFF, "Mains_State"},
        {kBUS_BSTAT, 8, 2, "Area_is_Disarmed(1)"},
        {kKSTAT, 36, 1, "Guard_Mode(8)"},
        {kEVT_Panel_Event, 0, 1u << 9, "Remote_Config_Enable_Event"},
        {kEVT_Panel_Event_Work, 0, 1u << 9, nullptr},
        {kEVT_Keypad_Event, 172, 0x100, "Config_Exit_Event"},
        {kLSTAT, 64, 8, "bottom_part"},
        {30, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const ParamSchemaRecord* r = FindParamRecord(c.structNo, c.offset, c.data);
        if (c.name == nullptr) {
            // The message guards against a null record, since it reads the name only when one was
            // found by mistake.
            EXPECT_EQ(r, nullptr) << c.structNo << ":" << c.offset << " found " << (r ? r->name : "");
        } else {
            ASSERT_NE(r, nullptr) << c.name;
            EXPECT_STREQ(r->name, c.name);
        }
    }
    EXPECT_STREQ(SchemaStructName(kEVT_Remote_Keypad_Event), "EVT_Remote_Keypad_Event");
    EXPECT_EQ(SchemaStructName(kEVT_Remote_Keypad_Event_Work), nullptr);
}

// The lookups search the table; a record out of place would hide the records after it.
TEST(ParamSchema, IsInOrderOfStructureAndOffset) {
    for (size_t i = 1; i < kParamSchemaCount; ++i) {
        const ParamSchemaRecord& a = ParamSchema[i - 1];
        const ParamSchemaRecord& b = ParamSchema[i];
        // Equal offsets are allowed because the bits of one word have a record each; only a step
        // backwards is an error.
        ASSERT_TRUE(a.structNo < b.structNo || (a.structNo == b.structNo && a.offset <= b.offset))
            << "record " << i << " (" << b.name << ")";
    }
}

TEST(Fields, StructureNumbersAndSizesMatchTheStructureTable) {
    // Columns are the structure number, its size and the number of its working copy, with -1 where
    // there is none.
    const int numbers[][3] = {
        {cfg::kNo, int(cfg::kSize), -1},
        {stat::kNo, int(stat::kSize), -1},
        {bus_bstat::kNo, int(bus_bstat::kSize), -1},
        {kstat::kNo, int(kstat::kSize), -1},
        {lstat::kNo, int(lstat::kSize), -1},
        {log::kNo, int(log::kSize), -1},
        {evt_system::kNo, int(evt_system::kSize), evt_system::kWorkNo},
        {evt_fail::kNo, int(evt_fail::kSize), evt_fail::kWorkNo},
        {evt_zone::kNo, int(evt_zone::kSize), evt_zone::kWorkNo},
        {evt_panel::kNo, int(evt_panel::kSize), evt_panel::kWorkNo},
        {evt_output::kNo, int(evt_output::kSize), evt_output::kWorkNo},
        {evt_keypad::kNo, int(evt_keypad::kSize), evt_keypad::kWorkNo},
        {evt_user::kNo, int(evt_user::kSize), evt_user::kWorkNo},
        {evt_keyswitch::kNo, int(evt_keyswitch::kSize), evt_keyswitch::kWorkNo},
        {evt_device_user::kNo, int(evt_device_user::kSize), evt_device_user::kWorkNo},
        {evt_logic_adaptor::kNo, int(evt_logic_adaptor::kSize), evt_logic_adaptor::kWorkNo},
        {evt_remote_keypad::kNo, int(evt_remote_keypad::kSize), evt_remote_keypad::kWorkNo},
        {evt_extender::kNo, int(evt_extender::kSize), evt_extender::kWorkNo},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(StructSize(n[0]), uint32_t(n[1])) << n[0];
        if (n[2] >= 0) {
            // The working copy sits one number below and must have the same size, since a latch
            // copies the incoming block over the working one byte for byte.
            EXPECT_EQ(n[2], n[0] - 1);
            EXPECT_EQ(StructSize(n[2]), uint32_t(n[1])) << n[2];
        }
    }
}

// Fixes these places as plain numbers, so that a moved field fails here even if the layout and the
// schema moved along with it. Restart_Network at 2868, bit 6, is the same place the describer
// lookup above finds with data 1 << 6.
TEST(Fields, NamedBitsOtherPartsTest) {
    EXPECT_EQ(stat::Restart_Network, 2868u);
    EXPECT_EQ(stat::Restart_Network_Bit, 6);
    EXPECT_EQ(stat::Update_IP_Address_Bit, 9);
    EXPECT_EQ(stat::Net_Online_Bit, 11);
    EXPECT_EQ(bus_bstat::Chime_is_On_Bit, 6);
    EXPECT_EQ(bus_bstat::CAN_Bus_State_Changed_Bit, 3);
    EXPECT_EQ(evt_system::CFG_Received_Event_Bit, 24);
    EXPECT_EQ(evt_system::Keypad_Timer_Event_Bit, 31);
    EXPECT_EQ(evt_system::kWorkNo, kEVT_System_Event_Work);
    EXPECT_EQ(stat::Current_Keypad, 2080u);
    EXPECT_EQ(kstat::Current_Logic_Area, 80u);
    EXPECT_EQ(kstat::Remote_Keypad_Code, 96u);
    EXPECT_EQ(kstat::This_Keypad, 104u);
}

}  // namespace paneldata
