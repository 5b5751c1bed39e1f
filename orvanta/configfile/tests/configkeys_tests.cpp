// The key table against the layout of the image: counts, order, the bytes no key names, and
// every key against the data model's field list or its option-bit records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "orvanta/configfile/configkeys.h"
#include "paneldata/paramschema.h"
#include "paneldata/structures.h"

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(const char* s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// An array key stands for one line per row, so the 325 keys make 1074 lines. The five kinds must
// add up to the key count: 41 + 54 + 163 + 63 + 4 = 325.
TEST(ConfigKeyTable, CountsRowsLinesAndKinds) {
    std::map<ConfigKeyKind, int> kinds;
    size_t lines = 0;
    for (const ConfigKey& key : ConfigKeyTable) {
        ++kinds[key.kind];
        lines += key.rows;
    }
    EXPECT_EQ(kConfigKeyCount, 325u);
    EXPECT_EQ(lines, 1074u);
    EXPECT_EQ(kinds[ConfigKeyKind::kBoolean], 41);
    EXPECT_EQ(kinds[ConfigKeyKind::kScalar], 54);
    EXPECT_EQ(kinds[ConfigKeyKind::kList], 163);
    EXPECT_EQ(kinds[ConfigKeyKind::kArray], 63);
    EXPECT_EQ(kinds[ConfigKeyKind::kNames], 4);
}

TEST(ConfigKeyTable, OptionKeysFirstThenOffsetsAscendWithoutOverlap) {
    size_t i = 0;
    // The 41 option keys share two words, so the offset check below would not hold for them.
    for (; i < 41; ++i)
        EXPECT_EQ(ConfigKeyTable[i].kind, ConfigKeyKind::kBoolean) << i;
    // Holds the first byte after the previous key. A key may start right there or after a gap, but
    // not earlier; the last one, panel_title, takes 16 bytes from 10656 and so ends at 10672.
    uint32_t end = 0;
    for (; i < kConfigKeyCount; ++i) {
        const ConfigKey& key = ConfigKeyTable[i];
        EXPECT_NE(key.kind, ConfigKeyKind::kBoolean) << key.key;
        EXPECT_GE(key.offset, end) << key.key;
        end = key.offset + key.Size();
    }
    EXPECT_EQ(end, 10672u);
}

TEST(ConfigKeyTable, LeavesOutExactlyTheLearnWordsGapsDateHalfBottomPartMarkerAndCrc) {
    // Byte ranges no key names, inclusive.
    const std::vector<std::pair<int, int>> unnamed = {
        {740, 747},   {1460, 1467}, {1936, 1943}, {3264, 3271}, {4392, 4395}, {5432, 5439},
        {6478, 6479}, {6771, 6771}, {7946, 7947}, {8040, 8043}, {10672, 10679},
    };
    // Starts with every bit named, then takes the unnamed ranges out, so a key missing from the
    // table fails as surely as one too many.
    uint8_t expected[paneldata::kCfgSize];
    std::fill(std::begin(expected), std::end(expected), 0xFF);
    for (auto [first, last] : unnamed)
        for (int b = first; b <= last; ++b)
            expected[b] = 0;
    // Option word 8044: bits 1 to 31; option word 8048: bits 0 to 9.
    const uint8_t options[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00};
    // The option words are stored low byte first: 0xFE leaves out bit 0 of the first word, and
    // 0xFF, 0x03 keep bits 0 to 9 of the second. That is 31 + 10 = 41 bits, one for each option
    // key.
    std::copy(std::begin(options), std::end(options), expected + 8044);

    uint8_t mask[paneldata::kCfgSize];
    MarkNamedBits(mask, sizeof mask);
    for (uint32_t b = 0; b < paneldata::kCfgSize; ++b)
        EXPECT_EQ(int(mask[b]), int(expected[b])) << "byte " << b;
}

TEST(ConfigKeyTable, EveryKeyIsAFieldOfTheImageWithItsOffsetAndSize) {
    for (const ConfigKey& key : ConfigKeyTable) {
        if (key.kind == ConfigKeyKind::kBoolean)
            continue;
        const paneldata::FieldLayoutEntry* field = nullptr;
        // Keys other than options are in lower case in the file, so the field's name is lowered
        // before the comparison. Entries marked as part of another field are passed over.
        for (const auto& f : paneldata::FieldLayout)
            if (f.structNo == paneldata::kCFG && !f.part && Lower(f.name) == key.key)
                field = &f;
        // Must be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(field, nullptr) << key.key;
        EXPECT_EQ(field->offset, key.offset) << key.key;
        // Text fields are followed by unused bytes in some places; the date field's second
        // half is not in the file.
        uint32_t size = field->kind == paneldata::FieldKind::kBytes ? field->count * field->stride : field->size;
        // The layout counts eight bytes for the date, of which the key covers the four from 4388;
        // 4392 to 4395 are in the unnamed list above.
        if (key.Text() == "system_date")
            size /= 2;
        EXPECT_EQ(size, key.Size()) << key.key;
    }
}

TEST(ConfigKeyTable, EveryOptionKeyIsTheFlagOfItsWordAndBit) {
    for (const ConfigKey& key : ConfigKeyTable) {
        if (key.kind != ConfigKeyKind::kBoolean)
            continue;
        // Option names are compared in their exact case, with no lowering as for the fields.
        const paneldata::ParamSchemaRecord* record = nullptr;
        for (const auto& r : paneldata::ParamSchema)
            if (r.structNo == paneldata::kCFG && r.kind == paneldata::kParamFlag && key.Text() == r.name)
                record = &r;
        ASSERT_NE(record, nullptr) << key.key;
        EXPECT_EQ(record->offset, key.offset) << key.key;
        EXPECT_EQ(record->second, key.bit) << key.key;
        // The record's first number is the index of the option word: 8044 gives 0 and 8048 gives
        // 1. Its second number is the bit.
        EXPECT_EQ(record->first, (key.offset - 8044u) / 4) << key.key;
    }
}

TEST(ConfigKeyTable, FindsEveryKeyByItsExactText) {
    // Comparing addresses, not texts, means that two rows with the same key would fail here, as a
    // search can return only one of them.
    for (const ConfigKey& key : ConfigKeyTable)
        EXPECT_EQ(FindConfigKey(key.Text()), &key) << key.key;
    // A key in the wrong case, the beginning of "ssid", an empty text and an unknown word must all
    // find nothing.
    EXPECT_EQ(FindConfigKey("pstn_enabled"), nullptr);
    EXPECT_EQ(FindConfigKey("ssi"), nullptr);
    EXPECT_EQ(FindConfigKey(""), nullptr);
    EXPECT_EQ(FindConfigKey("zzz"), nullptr);
}

}  // namespace
