// The table against the data model: every name number gives the English text transcribed
// beside it, and every stored value lies inside the configuration field of its file key.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "orvanta/config/configitemtable.h"
#include "orvanta/config/tests/configitemsource.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "paneldata/languagetexts.h"
#include "paneldata/paramschema.h"

namespace {

// Tree 0 gives ConfigItemTable and any other value gives PropertiesItemTable, so a mistyped tree
// number is not reported but read as the properties tree.
const CFG_SECTION* const* Tree(int tree) {
    return tree == 0 ? ConfigItemTable : PropertiesItemTable;
}

// Follows the record's section, page and item indexes with no bounds or null check. The source
// records must therefore match the shape of the table they were generated with.
const CFG_ITEM* ItemOf(const ItemSource& s) {
    return Tree(s.tree)[s.section]->pages[s.page]->items[s.index];
}

// The cast to unsigned char is required because std::tolower is undefined for negative values,
// which a signed char holds for bytes above 127.
std::string Lower(const char* text) {
    std::string s(text);
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Returning std::string makes EXPECT_EQ compare characters with the const char* transcription, not
// addresses.
std::string English(int number) {
    return paneldata::LanguageText(paneldata::kLangEnglish, number);
}

TEST(ConfigItemNames, EverySourceRecordHasItsPlaceInTheTree) {
    EXPECT_EQ(kSectionSourceCount, 12u);
    EXPECT_EQ(kPageSourceCount, 82u);
    // The editor tree supplies 391 items and the properties tree 15, so 406 records are expected.
    EXPECT_EQ(kItemSourceCount, 391u + 15u);
    EXPECT_EQ(AllItems(ConfigItemTable).size() + AllItems(PropertiesItemTable).size(),
              kItemSourceCount);
}

TEST(ConfigItemNames, SectionAndPageNamesAreTheTranscribedEnglishTexts) {
    for (size_t i = 0; i < kSectionSourceCount; ++i) {
        const SectionSource& s = kSectionSources[i];
        EXPECT_EQ(English(Tree(s.tree)[s.section]->name), s.english) << "section " << s.section;
    }
    for (size_t i = 0; i < kPageSourceCount; ++i) {
        const PageSource& p = kPageSources[i];
        EXPECT_EQ(English(Tree(p.tree)[p.section]->pages[p.page]->name), p.english)
            << "page " << p.section << "." << p.page;
    }
}

TEST(ConfigItemNames, ItemNamesAreTheTranscribedEnglishTexts) {
    for (size_t i = 0; i < kItemSourceCount; ++i) {
        const ItemSource& s = kItemSources[i];
        EXPECT_EQ(English(ItemOf(s)->name), s.english) << "item " << ItemOf(s)->number;
    }
}

// Bytes an item's value occupies from its offset.
uint32_t ItemBytes(const CFG_ITEM& item) {
    // ItemDimension is applied before multiplying because raw dimensions can be 0: choice items
    // have r of 0, and a raw product of 0 bytes would fit any field.
    const uint32_t c = uint32_t(ItemDimension(item.c)), r = uint32_t(ItemDimension(item.r));
    switch (item.kind) {
        case kItemBits:
            // A row of bits is rounded up to whole 32-bit words. With c 40 and r 3 a row takes (40
            // + 31) / 32 = 2 words, giving 3 * 2 * 4 = 24 bytes.
            return r * ((c + 31) / 32) * 4;
        case kItemText:
        case kItemDigitText:
        case kItemIpAddress:
            return c;
        case kItemNames:
        case kItemTagIds:
        case kItemPhones:
        case kItemAddress:
            return c * r;
        case kItemDateTime:
            return 8;
        default:  // one u32 per element
            return c * r * 4;
    }
}

// The field of the configuration structure at the offset whose lower-case name is the key.
const paneldata::FieldLayoutEntry* CfgField(uint32_t offset, const std::string& key) {
    // Offset and name must both match, and the first hit wins. Just the layout name is lowered, so
    // a key containing capitals finds nothing and gives null.
    for (const paneldata::FieldLayoutEntry& f : paneldata::FieldLayout)
        if (f.structNo == 0 && f.offset == offset && Lower(f.name) == key)
            return &f;
    return nullptr;
}

// Looks up a field by its kind for items whose file key is empty, where CfgField has no name to
// match.
const paneldata::FieldLayoutEntry* CfgFieldOfKind(uint32_t offset, paneldata::FieldKind kind) {
    for (const paneldata::FieldLayoutEntry& f : paneldata::FieldLayout)
        if (f.structNo == 0 && f.offset == offset && f.kind == kind)
            return &f;
    return nullptr;
}

// The item's b must equal the bit number in the schema record, and the key is compared in its
// exact case, unlike in CfgField.
bool IsOptionFlag(const CFG_ITEM& item, const char* key) {
    for (const paneldata::ParamSchemaRecord& r : paneldata::ParamSchema)
        if (r.kind == paneldata::kParamFlag && r.structNo == 0 && r.offset == item.offset &&
            r.second == item.b && std::strcmp(r.name, key) == 0)
            return true;
    return false;
}

class ConfigItemStorage : public testing::Test {
protected:
    // The sources of the editor's items.
    static std::vector<const ItemSource*> Sources() {
        // The list holds pointers into the global kItemSources array, so they stay valid after the
        // function returns.
        std::vector<const ItemSource*> list;
        for (size_t i = 0; i < kItemSourceCount; ++i)
            if (kItemSources[i].tree == 0)
                list.push_back(&kItemSources[i]);
        return list;
    }
};

TEST_F(ConfigItemStorage, OnlyCommandInformationAndDeviceRowsStoreNothing) {
    for (const ItemSource* s : Sources()) {
        const CFG_ITEM* item = ItemOf(*s);
        // This range test depends on the numeric order of the kinds. A storing kind inserted
        // between these two would be taken for one without storage.
        const bool storesNothing = item->kind >= kItemWalkTest && item->kind <= kItemDeviceSettings;
        EXPECT_EQ(s->hasOffset, !storesNothing) << "item " << item->number;
        // Only the learn and delete words are left out of the configuration file.
        const bool learnOrDelete = item->kind == kItemLearn || item->kind == kItemDelete;
        EXPECT_EQ(*s->fileKey == '\0', storesNothing || learnOrDelete) << "item " << item->number;
    }
}

TEST_F(ConfigItemStorage, ValuesLieInsideTheFieldOfTheirFileKey) {
    int checked = 0;
    for (const ItemSource* s : Sources()) {
        const CFG_ITEM* item = ItemOf(*s);
        // Option items have a key too, but it names one flag within a word, so the option test
        // checks them against the schema instead.
        if (!*s->fileKey || item->kind == kItemOption)
            continue;
        ++checked;
        const paneldata::FieldLayoutEntry* field = CfgField(item->offset, s->fileKey);
        // ASSERT is needed because field is dereferenced next. It ends the whole test, so later
        // items and the final count go unchecked after a miss.
        ASSERT_NE(field, nullptr) << "item " << item->number << " " << s->fileKey;
        EXPECT_LE(ItemBytes(*item), field->size) << "item " << item->number << " " << s->fileKey;
        if (item->kind != kItemBits)
            continue;
        // Total size alone would let a wrong shape through: 64 columns by 1 row and 32 columns by
        // 2 rows both take 8 bytes. Columns and rows are therefore compared separately.
        ASSERT_EQ(field->kind, paneldata::FieldKind::kBitSet) << "item " << item->number;
        EXPECT_LE(uint32_t(ItemDimension(item->c)), field->bits) << "item " << item->number;
        EXPECT_LE(uint32_t(ItemDimension(item->r)), field->count) << "item " << item->number;
    }
    // Comes to 322 and fails if the filter above starts skipping more or fewer items.
    EXPECT_EQ(checked, 391 - 40 - 10 - 19);  // all but options, learn/delete words, no storage
}

TEST_F(ConfigItemStorage, OptionItemsAreFlagsOfTheTwoOptionWords) {
    int options = 0;
    for (const ItemSource* s : Sources()) {
        const CFG_ITEM* item = ItemOf(*s);
        if (item->kind != kItemOption)
            continue;
        ++options;
        EXPECT_TRUE(item->offset == 8044 || item->offset == 8048) << "item " << item->number;
        EXPECT_TRUE(IsOptionFlag(*item, s->fileKey))
            << "item " << item->number << " " << s->fileKey << " bit " << int(item->b);
    }
    // Keeps the checks in the loop from passing merely because no option item was found.
    EXPECT_EQ(options, 40);
}

TEST_F(ConfigItemStorage, LearnAndDeleteButtonsSitOnTheirRequestWords) {
    for (const ItemSource* s : Sources()) {
        const CFG_ITEM* item = ItemOf(*s);
        if (item->kind != kItemLearn && item->kind != kItemDelete)
            continue;
        // The item kind selects the field kind, so a learn button placed on a delete word finds no
        // field even if the offset exists.
        const auto kind =
            item->kind == kItemLearn ? paneldata::FieldKind::kLearn : paneldata::FieldKind::kDelete;
        const paneldata::FieldLayoutEntry* field = CfgFieldOfKind(item->offset, kind);
        ASSERT_NE(field, nullptr) << "item " << item->number;
        EXPECT_LE(uint32_t(ItemDimension(item->c)), field->bits) << "item " << item->number;
    }
}

}  // namespace
