// The shape of the configuration item table: sections, pages and items in their order and
// numbers, the kinds, the shown flags, the attributes, the repeated items and the properties
// tree.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/tests/configitemsource.h"
#include "orvanta/config/tests/itemtablewalk.h"

namespace {

// Works for sections, pages and items alike because these pointer arrays end in null. The
// terminator is not counted, an empty array gives 0, and an array without one would be read past
// its end.
template <class T>
int CountOf(const T* const* array) {
    int n = 0;
    while (array[n]) ++n;
    return n;
}

// Walks the linked list from its head. An item without attributes has a null head and counts 0.
int AttributeCount(const CFG_ITEM* item) {
    int n = 0;
    for (const CFG_ITEM_ATTR* a = item->attributes; a; a = a->next) ++n;
    return n;
}

TEST(ConfigItemTableShape, ElevenSectionsEightyOnePagesThreeHundredNinetyOneItems) {
    EXPECT_EQ(CountOf(ConfigItemTable), 11);
    EXPECT_EQ(AllPages(ConfigItemTable).size(), 81u);
    EXPECT_EQ(AllItems(ConfigItemTable).size(), 391u);
}

// The text member is the number of the section's name in the language texts, not an index into the
// table, and pages is the expected count without the null terminator.
struct SectionCase {
    const char* name;
    int section;
    int text;
    int icon;
    int pages;
};
// GoogleTest finds this overload through the namespace of SectionCase, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << c.name;
}

// Taking the rows as parameters makes each one a test of its own, so a failed ASSERT ends that row
// and the others still run.
class SectionTable : public testing::TestWithParam<SectionCase> {};

TEST_P(SectionTable, NameIconAndPageCount) {
    const SectionCase& c = GetParam();
    const CFG_SECTION* section = ConfigItemTable[c.section];
    // Catches a row that lands on the terminating null. It cannot protect against an index beyond
    // that.
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->name, c.text);
    EXPECT_EQ(section->icon, c.icon);
    EXPECT_EQ(CountOf(section->pages), c.pages);
}

// The page counts in the last column add up to 81, the total asserted for the whole tree. Adding a
// page means changing its section's row here, the page rows below and that total.
const SectionCase kSections[] = {
    {"Users", 0, 0, 0, 10},          {"Outputs", 1, 9, 1, 9},      {"Areas", 2, 18, 2, 10},
    {"Keypads", 3, 21, 3, 9},        {"Keyswitches", 4, 26, 4, 2}, {"ClockAndTimers", 5, 27, 9, 4},
    {"Zones", 6, 29, 5, 12},         {"TimeZones", 7, 45, 6, 4},   {"ReportChannels", 8, 397, 8, 4},
    {"Communication", 9, 46, 7, 10}, {"Misc", 10, 64, 10, 7},
};
// The name becomes part of the test name, so it has to be unique in the list and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sections, SectionTable, testing::ValuesIn(kSections),
                         [](const auto& info) { return std::string(info.param.name); });

// Section and page are positions in the tree, while text is the number of the page's name. The two
// are unrelated: page 1 of section 0 has text 261.
struct PageCase {
    const char* name;
    int section;
    int page;
    int text;
    bool transposed;
    int items;
};
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PageTable : public testing::TestWithParam<PageCase> {};

TEST_P(PageTable, NameTransposedFlagAndItemCount) {
    const PageCase& c = GetParam();
    // The section is dereferenced without a check, so a row with a section outside the table
    // crashes here instead of failing. Just the page pointer is tested.
    const CFG_PAGE* page = ConfigItemTable[c.section]->pages[c.page];
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, c.text);
    // Any stored value other than 1 counts as not transposed.
    EXPECT_EQ(page->transposed == 1, c.transposed);
    EXPECT_EQ(CountOf(page->items), c.items);
}

// The item counts add up to 391, the total asserted for the tree, so moving an item between pages
// changes two rows and leaves the total alone. Four rows are transposed: S0P0, S1P8, S2P9 and
// S6P10.
const PageCase kPages[] = {
    {"S0P0_UserSetting", 0, 0, 1, true, 2},
    {"S0P1_UserOptions", 0, 1, 261, false, 7},
    {"S0P2_UserType", 0, 2, 5, false, 4},
    {"S0P3_AreaAssignment", 0, 3, 3, false, 1},
    {"S0P4_OutputAssignment", 0, 4, 250, false, 2},
    {"S0P5_KeypadAssignment", 0, 5, 253, false, 1},
    {"S0P6_TimeZoneAssignment", 0, 6, 249, false, 1},
    {"S0P7_Permissions", 0, 7, 136, false, 7},
    {"S0P8_Pendants", 0, 8, 148, false, 7},
    {"S0P9_AccessTag", 0, 9, 544, false, 8},
    {"S1P0_Settings", 1, 0, 19, false, 9},
    {"S1P1_TypeOfOutput", 1, 1, 255, false, 3},
    {"S1P2_UserAssignment", 1, 2, 476, false, 2},
    {"S1P3_TimeZoneAssignment", 1, 3, 249, false, 1},
    {"S1P4_KeypadAssignment", 1, 4, 253, false, 1},
    {"S1P5_SignalsToOutput", 1, 5, 12, false, 15},
    {"S1P6_Timing", 1, 6, 16, false, 4},
    {"S1P7_RadioOutput", 1, 7, 272, false, 5},
    {"S1P8_OutputNames", 1, 8, 10, true, 1},
    {"S2P0_Settings", 2, 0, 19, false, 7},
    {"S2P1_TimersAndDelays", 2, 1, 332, false, 3},
    {"S2P2_ZoneAssignment", 2, 2, 478, false, 1},
    {"S2P3_UserAssignment", 2, 3, 476, false, 1},
    {"S2P4_KeypadAssignment", 2, 4, 253, false, 1},
    {"S2P5_TimeZoneAssignment", 2, 5, 249, false, 1},
    {"S2P6_ReportChanAssignment", 2, 6, 480, false, 1},
    {"S2P7_SignalsToOutput", 2, 7, 12, false, 14},
    {"S2P8_BeepsToKeypad", 2, 8, 329, false, 2},
    {"S2P9_AreaNames", 2, 9, 479, true, 1},
    {"S3P0_Settings", 3, 0, 19, false, 3},
    {"S3P1_AreaAssignment", 3, 1, 3, false, 1},
    {"S3P2_UserAssignment", 3, 2, 476, false, 1},
    {"S3P3_OutputAssignment", 3, 3, 250, false, 1},
    {"S3P4_AlarmToOutput", 3, 4, 39, false, 5},
    {"S3P5_BeepsToKeypad", 3, 5, 329, false, 11},
    {"S3P6_KeypadPairing", 3, 6, 793, false, 2},
    {"S3P7_ControlMenu", 3, 7, 22, false, 1},
    {"S3P8_FunctionButtons", 3, 8, 24, false, 1},
    {"S4P0_Settings", 4, 0, 19, false, 3},
    {"S4P1_Options", 4, 1, 360, false, 2},
    {"S5P0_SystemDateTime", 5, 0, 28, false, 3},
    {"S5P1_DateFormat", 5, 1, 668, false, 2},
    {"S5P2_Timers", 5, 2, 291, false, 2},
    {"S5P3_Delays", 5, 3, 292, false, 3},
    {"S6P0_Status", 6, 0, 32, false, 8},
    {"S6P1_AreaAssignment", 6, 1, 3, false, 1},
    {"S6P2_WorkingMode", 6, 2, 528, false, 6},
    {"S6P3_Options", 6, 3, 360, false, 5},
    {"S6P4_ZoneResponseTime", 6, 4, 567, false, 7},
    {"S6P5_AlarmToOutput", 6, 5, 39, false, 9},
    {"S6P6_BeepsToKeypad", 6, 6, 329, false, 9},
    {"S6P7_DelaysAndTimers", 6, 7, 445, false, 3},
    {"S6P8_RadioZones", 6, 8, 262, false, 5},
    {"S6P9_ReTrigger", 6, 9, 43, false, 1},
    {"S6P10_Names", 6, 10, 30, true, 1},
    {"S6P11_ZoneLink", 6, 11, 117, false, 2},
    {"S7P0_Settings", 7, 0, 19, false, 5},
    {"S7P1_AreaAssignment", 7, 1, 3, false, 2},
    {"S7P2_OutputAssignment", 7, 2, 250, false, 1},
    {"S7P3_UserAssignment", 7, 3, 476, false, 1},
    {"S8P0_ChannelType", 8, 0, 481, false, 8},
    {"S8P1_Settings", 8, 1, 19, false, 6},
    {"S8P2_AreaAccountNumbers", 8, 2, 489, false, 1},
    {"S8P3_ReportingOptions", 8, 3, 401, false, 30},
    {"S9P0_RemoteAccess", 9, 0, 91, false, 7},
    {"S9P1_CommunicationOptions", 9, 1, 616, false, 5},
    {"S9P2_Pstn", 9, 2, 47, false, 4},
    {"S9P3_Gsm", 9, 3, 57, false, 7},
    {"S9P4_TcpIp", 9, 4, 50, false, 8},
    {"S9P5_CanBus", 9, 5, 554, false, 1},
    {"S9P6_ContactIdCodes", 9, 6, 446, false, 6},
    {"S9P7_SiaCodes", 9, 7, 453, false, 4},
    {"S9P8_VoiceMessages", 9, 8, 458, false, 26},
    {"S9P9_ControlCodeNumbers", 9, 9, 471, false, 10},
    {"S10P0_ChimeControl", 10, 0, 130, false, 3},
    {"S10P1_PanelOptions", 10, 1, 65, false, 22},
    {"S10P2_UserOptions", 10, 2, 261, false, 5},
    {"S10P3_VoiceMailAtDisarm", 10, 3, 719, false, 3},
    {"S10P4_Diagnostic", 10, 4, 144, false, 11},
    {"S10P5_ExtenderType", 10, 5, 694, false, 2},
    {"S10P6_ExtenderOptions", 10, 6, 697, false, 2},
};
// The section and page prefix keeps the test names unique, since titles such as Settings and
// AreaAssignment occur in several sections.
INSTANTIATE_TEST_SUITE_P(Pages, PageTable, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected counts add up to 391. The maps are compared whole, so an item of an unlisted kind,
// such as 8, fails the test just as a wrong count does.
TEST(ConfigItemTableShape, ItemsPerKindAsTheKindTableCounts) {
    const std::map<int, int> expected = {
        {1, 182}, {2, 20}, {3, 1},   {4, 40},  {5, 3},  {6, 5},  {7, 2},   {9, 33}, {11, 1},
        {14, 4},  {17, 1}, {18, 26}, {21, 10}, {22, 5}, {23, 1}, {24, 1},  {25, 1}, {26, 1},
        {27, 3},  {31, 1}, {32, 1},  {33, 1},  {34, 1}, {35, 1}, {36, 10}, {37, 5}, {38, 2},
        {40, 5},  {41, 5}, {44, 2},  {45, 4},  {50, 2}, {51, 6}, {52, 4},  {53, 1}};
    std::map<int, int> counted;
    // A missing key is created with 0 by operator[], so the first item of a kind counts as 1.
    for (const PlacedItem& p : AllItems(ConfigItemTable)) ++counted[p.item->kind];
    EXPECT_EQ(counted, expected);
}

TEST(ConfigItemTableShape, OneHundredFortySevenAttributeRecordsOnNinetyFourItems) {
    int records = 0, items = 0;
    for (const PlacedItem& p : AllItems(ConfigItemTable)) {
        const int n = AttributeCount(p.item);
        records += n;
        // The comparison adds 1 for an item that has at least one attribute and 0 otherwise.
        items += n > 0;
        // A new set for every item: a key may recur on different items but not twice in one item's
        // list.
        std::set<uint32_t> keys;
        for (const CFG_ITEM_ATTR* a = p.item->attributes; a; a = a->next)
            EXPECT_TRUE(keys.insert(a->key).second)
                << "item " << p.item->number << " key " << a->key;
    }
    EXPECT_EQ(records, 147);
    EXPECT_EQ(items, 94);
}

TEST(ConfigItemTableShape, ExactlyTheEightHiddenItemsHaveTheShownFlagClear) {
    // A multiset keeps repeats, which matters because numbers 184 and 185 each name two items. If
    // a second choice item with either number were hidden, its pair would appear twice and the
    // comparison would fail.
    std::multiset<std::pair<int, int>> hidden;  // number, kind
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (!p.item->shown)
            hidden.insert({p.item->number, p.item->kind});
    const std::multiset<std::pair<int, int>> expected = {
        {23, kItemBits},    {38, kItemTagIds},  {184, kItemChoice},  {185, kItemChoice},
        {313, kItemOption}, {332, kItemOption}, {341, kItemCommand}, {374, kItemBits}};
    EXPECT_EQ(hidden, expected);
}

TEST(ConfigItemTableShape, OnlyZoneLinkStartsWithAHiddenItem) {
    std::vector<int> pagesStartingHidden;
    // The first item is read without a check, so a page must have at least one item. The smallest
    // pages in the list above have exactly one.
    for (const CFG_PAGE* page : AllPages(ConfigItemTable))
        if (!page->items[0]->shown)
            pagesStartingHidden.push_back(page->name);
    // 117 is the name text of page 11 in section 6. A vector is compared, so a second page
    // starting with a hidden item fails even if it has the same name.
    EXPECT_EQ(pagesStartingHidden, std::vector<int>{117});
    // "Clear log" is hidden but not first, so "Diagnostic" stays in the side bar.
    const CFG_PAGE* diagnostic = ConfigItemTable[10]->pages[4];
    EXPECT_EQ(diagnostic->name, 144);
    EXPECT_TRUE(diagnostic->items[0]->shown);
}

TEST(ConfigItemTableShape, ItemsTheEditorSkipsAreTheCommandsKeypadNumberAndTagButtons) {
    std::set<int> skipped;
    // The skipped set comes from the notDisplayed marks of the source records, while the expected
    // one is built from item kinds and numbers. Comparing the two exposes an unmarked command as
    // well as a mark on an ordinary item.
    for (size_t i = 0; i < kItemSourceCount; ++i)
        if (kItemSources[i].tree == 0 && kItemSources[i].notDisplayed)
            skipped.insert(ConfigItemTable[kItemSources[i].section]
                               ->pages[kItemSources[i].page]
                               ->items[kItemSources[i].index]
                               ->number);
    // These three are named one by one because the kind does not decide for them: other learn and
    // delete items are still shown by the editor.
    std::set<int> expected = {kItemNoKeypadNumber, kItemNoLearnAccessTag, kItemNoDeleteAccessTag};
    // The range relies on the numeric order of the kinds from kItemWalkTest to kItemCommand, so a
    // kind inserted between them joins the expected set.
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (p.item->kind >= kItemWalkTest && p.item->kind <= kItemCommand &&
            p.item->number != kItemNoClearLog)
            expected.insert(p.item->number);
    EXPECT_EQ(skipped, expected);
    // Three of the 14 are the numbers listed above, which leaves 11 from the range of command
    // kinds.
    EXPECT_EQ(expected.size(), 14u);  // 12 commands without "Clear log" (hidden), 339, 33, 35
}

TEST(ConfigItemTableShape, OnlyOneEightyFourAndOneEightyFiveNameTwoItems) {
    std::map<int, int> uses;
    // Counts the uses of each number over the whole tree, since a number shared by two items
    // cannot identify one by itself. Code that looks up 184 or 185 needs something more, such as
    // the kind.
    for (const PlacedItem& p : AllItems(ConfigItemTable)) ++uses[p.item->number];
    std::map<int, int> twice;
    for (const auto& [number, n] : uses)
        if (n > 1)
            twice[number] = n;
    EXPECT_EQ(twice, (std::map<int, int>{{184, 2}, {185, 2}}));
}

TEST(ConfigItemTableShape, TheOutputItemsOfOneEightyFourAndFiveAreToldFromTheZoneLinkItems) {
    int resetConfig = 0, device = 0;
    for (const PlacedItem& p : AllItems(ConfigItemTable)) {
        const CFG_PAGE* page = ConfigItemTable[p.section]->pages[p.page];
        // Both helpers are tried on every item of the tree, so a match outside the radio output
        // page is reported, not just a missing match on it.
        if (IsOutputResetConfigItem(p.item)) {
            ++resetConfig;
            EXPECT_EQ(page->name, 272);  // "Radio Output"
        }
        if (IsOutputDeviceItem(p.item)) {
            ++device;
            EXPECT_EQ(page->name, 272);
        }
    }
    // Exactly one match is required. Without this the page checks above would pass if a helper
    // matched nothing.
    EXPECT_EQ(resetConfig, 1);
    EXPECT_EQ(device, 1);
    // Looking these numbers up with kItemChoice gives the zone link items that share them, and the
    // output helpers must reject those.
    EXPECT_FALSE(IsOutputDeviceItem(FindItem(kItemNoOutputDevice, kItemChoice)));
    EXPECT_FALSE(IsOutputResetConfigItem(FindItem(kItemNoOutputResetConfig, kItemChoice)));
}

// Ties the named constants to the table. Number and kind are looked up together, so renumbering an
// item or changing its kind without adapting the constants shows up here.
TEST(ConfigItemTableShape, SinglesOutNumbersOfTheKindsTheirUsersExpect) {
    const std::pair<int, int> expected[] = {
        {kItemNoUserCode, kItemCode},
        {kItemNoLearnPendant, kItemLearn},
        {kItemNoLearnRadioOutput, kItemLearn},
        {kItemNoLearnRadioZone, kItemLearn},
        {kItemNoPairKeypad, kItemLearn},
        {kItemNoLearnAccessTag, kItemLearn},
        {kItemNoDeleteAccessTag, kItemDelete},
        {kItemNoRemoveKeypad, kItemDelete},
        {kItemNoKeypadTamperToOutput, kItemBits},
        {kItemNoSystemDateTime, kItemDateTime},
        {kItemNoZoneDevice, kItemDeviceSettings},
        {kItemNoTimeZoneDays, kItemWeekdays},
        {kItemNoTimeZonePassword, kItemCode},
        {kItemNoHoliday, kItemDate},
        {kItemNoChannelTcpIp, kItemChoice},
        {kItemNoChannelGprs, kItemChoice},
        {kItemNoChannelCidGsm, kItemChoice},
        {kItemNoChannelActive, kItemBits},
        {kItemNoChannelPhone, kItemAddress},
        {kItemNoChannelBackup, kItemBits},
        {kItemNoRemoteAccessPassword, kItemCode},
        {kItemNoInstallerCode, kItemCode},
        {kItemNoDuressDigit, kItemNumber},
        {kItemNoGsmIpEnabled, kItemOption},
        {kItemNoGsmCidEnabled, kItemOption},
        {kItemNoKeypadNumber, kItemInformation},
        {kItemNoClearLog, kItemCommand},
        {kItemNoAreaExitDelay, kItemSeconds},
        {kItemNoAreaName, kItemNames},
        {kItemNoZoneName, kItemNames},
    };
    for (const auto& [number, kind] : expected)
        EXPECT_NE(FindItem(number, kind), nullptr) << "item " << number << " kind " << kind;
}

// A choice group (kind 9 items of one page sharing an offset) stores one of distinct values.
TEST(ConfigItemTableShape, ChoiceGroupsHaveDistinctValuesAndOneShape) {
    // The page is part of the key because an offset alone does not define a group: choices at the
    // same offset on two pages are kept apart. One page can also hold several groups, one for each
    // offset.
    std::map<std::pair<const CFG_PAGE*, int>, std::vector<const CFG_ITEM*>> groups;
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (p.item->kind == kItemChoice)
            groups[{ConfigItemTable[p.section]->pages[p.page], p.item->offset}].push_back(p.item);
    EXPECT_EQ(groups.size(), 8u);
    for (const auto& [where, items] : groups) {
        std::set<int> values;
        for (const CFG_ITEM* item : items) {
            EXPECT_LT(item->b, 32) << item->number;
            // The insert reports false for a value already present. Two choices with the same
            // value could not be told apart when the stored number is read back.
            EXPECT_TRUE(values.insert(item->b).second) << item->number;
            // All members store into the same element array, so they must agree on its length. The
            // first item serves as the reference.
            EXPECT_EQ(item->c, items[0]->c) << item->number;
            EXPECT_EQ(item->r, 0) << item->number;
        }
        // A group of one usually means that an item has drifted to a wrong offset and left its
        // companions.
        EXPECT_GE(items.size(), 2u) << items[0]->number;
    }
}

// A repeated item (number + 1000, exchanged dimensions) shows the same values as its first.
TEST(ConfigItemTableShape, RepeatedItemsShareTheStorageOfTheirFirst) {
    int repeated = 0;
    for (const PlacedItem& p : AllItems(ConfigItemTable)) {
        // The swap flag marks a repeated item; its number alone is not tested for being above
        // 1000.
        if (!p.item->swap)
            continue;
        ++repeated;
        // With a single row, exchanging the dimensions would add no second way of showing the
        // values.
        EXPECT_GT(p.item->r, 1) << p.item->number;
        // Item 1005, for example, would repeat item 5, and the kind must match as well. ASSERT
        // guards the dereferences that follow.
        const CFG_ITEM* first = FindItem(p.item->number - 1000, p.item->kind);
        ASSERT_NE(first, nullptr) << p.item->number;
        // The first item must not be a repeat itself, so one subtraction of 1000 is enough to
        // reach the original.
        EXPECT_FALSE(first->swap);
        EXPECT_EQ(first->offset, p.item->offset) << p.item->number;
        // The dimensions are stored in the same order in both items. The flag alone expresses the
        // exchange, so swapping c and r in the table as well would fail here.
        EXPECT_EQ(first->c, p.item->c) << p.item->number;
        EXPECT_EQ(first->r, p.item->r) << p.item->number;
    }
    EXPECT_EQ(repeated, 16);
}

TEST(PropertiesItemTable, OneSectionWhoseLanguagePageNamesTheFifteenLanguagesInOrder) {
    ASSERT_NE(PropertiesItemTable[0], nullptr);
    // The second entry is the terminating null, which proves that the tree has a single section.
    EXPECT_EQ(PropertiesItemTable[1], nullptr);
    const CFG_PAGE* page = PropertiesItemTable[0]->pages[0];
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, 157);
    // The position in this list is the language number, and the text numbers have gaps, so they
    // cannot be computed from it. Position 3 expects text 236 and a stored value of 3.
    const int names[] = {158, 159, 160, 236, 237, 710, 711, 713, 715, 716, 868, 869, 870, 872, 873};
    // ASSERT is used because the loop reads 15 entries and a shorter page would lead it to the
    // null terminator or beyond.
    ASSERT_EQ(CountOf(page->items), 15);
    for (int language = 0; language < 15; ++language) {
        EXPECT_EQ(page->items[language]->name, names[language]) << language;
        EXPECT_EQ(page->items[language]->kind, kItemChoice);
        // The stored value must equal the position, 0 to 14, so reordering the items without their
        // values would make a choice select another language.
        EXPECT_EQ(page->items[language]->b, language);
    }
}

}  // namespace
