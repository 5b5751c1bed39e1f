// Reading an item's attributes: limits, hooks and getters, the values for an attribute that is
// not there, and the first record winning.

#include <gtest/gtest.h>

#include <string>

#include "orvanta/config/configitemtable.h"
#include "orvanta/config/deviceactions.h"
#include "orvanta/config/infogetters.h"
#include "orvanta/config/itemhooks.h"
#include "orvanta/config/tests/itemtablewalk.h"

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. Number and kind together pick the item. The expected value is unsigned, so a
// negative limit is written as its 32-bit pattern.
struct AttributeCase {
    const char* name;
    int number;
    int kind;
    uint32_t key;
    uint32_t expected;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const AttributeCase& c, std::ostream* out) {
    *out << c.name;
}

class ItemAttribute : public testing::TestWithParam<AttributeCase> {};

TEST_P(ItemAttribute, GivesTheValueOfTheKey) {
    const AttributeCase& c = GetParam();
    const CFG_ITEM* item = FindItem(c.number, c.kind);
    // Without this check the cases for absent attributes would pass on an item missing from the
    // table, since a null item gives the same values.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetItemAttribute(item, c.key), c.expected);
}

// An absent minimum reads as 0x80000000, the lowest 32-bit integer, which keeps it apart from a
// real minimum of 0; an absent maximum reads as plain 0. A minimum of -12 comes back as
// 0xFFFFFFF4. Hooks and getters are functions, so through this reader they only show as 1 when
// present and 0 when not.
const AttributeCase kAttributeCases[] = {
    // "User %2 code can arm" has no attributes.
    {"NoMinimumIsTheLowestInt", 3, kItemBits, CFG_ATTR_MIN, 0x80000000u},
    {"NoMaximumIsZero", 3, kItemBits, CFG_ATTR_MAX, 0},
    {"NoHookIsZero", 3, kItemBits, CFG_ATTR_HOOK, 0},
    {"NoAfterStoreHookIsZero", 3, kItemBits, CFG_ATTR_AFTER_STORE, 0},
    {"NoGetterIsZero", 3, kItemBits, CFG_ATTR_INFO, 0},
    {"AnUnknownKeyIsZero", 3, kItemBits, 2, 0},
    // "Output %2 on delay time": min 0, max 36000.
    {"AMinimumOfZeroIsThere", 60, kItemSeconds, CFG_ATTR_MIN, 0},
    {"Maximum", 60, kItemSeconds, CFG_ATTR_MAX, 36000},
    // "GMT zone": min -12, max 13, hook accept.
    {"ANegativeMinimum", 122, kItemSigned, CFG_ATTR_MIN, uint32_t(-12)},
    {"MaximumOfTheSignedItem", 122, kItemSigned, CFG_ATTR_MAX, 13},
    {"AHookIsThere", 122, kItemSigned, CFG_ATTR_HOOK, 1},
    // A Contact ID code keeps its minimum; the editor lets 0 pass it.
    {"ContactIdMinimum", 262, kItemContactId, CFG_ATTR_MIN, 1000},
    {"ContactIdMaximum", 262, kItemContactId, CFG_ATTR_MAX, 1999},
    {"AGetterIsThere", 342, kItemInformation, CFG_ATTR_INFO, 1},
    // "Keypad number" names no getter.
    {"TheKeypadNumberHasNoGetter", 339, kItemInformation, CFG_ATTR_INFO, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, ItemAttribute, testing::ValuesIn(kAttributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of the three readers must accept a null item and answer as for an item without attributes.
TEST(ItemAttributeReaders, ANullItemHasNoAttributes) {
    EXPECT_EQ(GetItemAttribute(nullptr, CFG_ATTR_MIN), uint32_t(kNoItemMinimum));
    EXPECT_EQ(GetItemAttribute(nullptr, CFG_ATTR_MAX), 0u);
    EXPECT_EQ(GetItemHook(nullptr, CFG_ATTR_HOOK), nullptr);
    EXPECT_EQ(GetItemInfoGetter(nullptr), nullptr);
}

TEST(ItemAttributeReaders, TheFirstRecordOfAKeyCounts) {
    // The records are built from last to first because each points to the next, giving the order
    // maximum 15, maximum 99, hook. The search for the maximum stops at 15, while the search for
    // the hook has to pass both maximum records to reach the third.
    const CFG_ITEM_ATTR third = {CFG_ATTR_HOOK, 0, &RemoveKeypad, nullptr, nullptr};
    const CFG_ITEM_ATTR second = {CFG_ATTR_MAX, 99, nullptr, nullptr, &third};
    const CFG_ITEM_ATTR first = {CFG_ATTR_MAX, 15, nullptr, nullptr, &second};
    const CFG_ITEM item = {kItemNumber, true, 32, 0, 0, 44, 5440, 182, false, &first};
    EXPECT_EQ(GetItemAttribute(&item, CFG_ATTR_MAX), 15u);
    EXPECT_EQ(GetItemAttribute(&item, CFG_ATTR_MIN), uint32_t(kNoItemMinimum));
    EXPECT_EQ(GetItemHook(&item, CFG_ATTR_HOOK), &RemoveKeypad);
    // A hook under one key must not be returned for the other.
    EXPECT_EQ(GetItemHook(&item, CFG_ATTR_AFTER_STORE), nullptr);
}

// A null hook means the item is expected to name none under that key.
struct HookCase {
    const char* name;
    int number;
    int kind;
    uint32_t key;
    ConfigItemHook hook;
};
void PrintTo(const HookCase& c, std::ostream* out) {
    *out << c.name;
}

class ItemHookAttribute : public testing::TestWithParam<HookCase> {};

TEST_P(ItemHookAttribute, NamesTheHook) {
    const HookCase& c = GetParam();
    const CFG_ITEM* item = FindItem(c.number, c.kind);
    // A null item also yields a null hook, so the rows expecting none would pass for a missing
    // item without this check.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetItemHook(item, c.key), c.hook);
}

// The key cannot be told from the function: OnNetworkItemChanged is the plain hook of item 245 but
// the after-store hook of item 254. Items 193 and 202 name a different function under each key, so
// mixing up the keys shows there.
const HookCase kHookCases[] = {
    {"TcpIpChoiceAfterStore", 193, kItemChoice, CFG_ATTR_AFTER_STORE, &OnIpItemChanged},
    {"TcpIpChoiceCheck", 193, kItemChoice, CFG_ATTR_HOOK, &CheckChannelTypeRule},
    {"ChannelActiveCheck", 201, kItemBits, CFG_ATTR_HOOK, &CheckChannelTypeRule},
    {"PhoneNumberAfterStore", 202, kItemAddress, CFG_ATTR_AFTER_STORE, &OnIpItemChanged},
    {"PhoneNumberHook", 202, kItemAddress, CFG_ATTR_HOOK, &GetChannelAddressTextId},
    {"BackupLabel", 203, kItemBits, CFG_ATTR_HOOK, &GetChannelTypeTextId},
    {"DelinquencyDelay", 76, kItemDelinquency, CFG_ATTR_HOOK, &OnDelinquencyItemChanged},
    {"CanBus", 261, kItemOption, CFG_ATTR_HOOK, &OnCanBusItemChanged},
    {"PstnEnabled", 245, kItemOption, CFG_ATTR_HOOK, &OnNetworkItemChanged},
    {"GsmApnAfterStore", 254, kItemText, CFG_ATTR_AFTER_STORE, &OnNetworkItemChanged},
    {"UserCodeAccepts", 1, kItemCode, CFG_ATTR_HOOK, &AcceptItemChange},
    {"PairKeypad", 379, kItemLearn, CFG_ATTR_HOOK, &PairKeypad},
    {"DeleteAccessTag", 35, kItemDelete, CFG_ATTR_HOOK, &DeleteAccessTag},
    {"ZoneDeviceButtonIsNoAttribute", 181, kItemDeviceSettings, CFG_ATTR_HOOK, nullptr},
    {"TestPeriodHasNoAfterStoreHook", 242, kItemTestPeriod, CFG_ATTR_AFTER_STORE, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, ItemHookAttribute, testing::ValuesIn(kHookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No separate null check is needed: a missing item gives a null getter, which differs from each
// function expected here.
TEST(ItemAttributeReaders, InformationRowsNameTheirGetters) {
    EXPECT_EQ(GetItemInfoGetter(FindItem(342, kItemInformation)), &GetBatteryVoltageText);
    EXPECT_EQ(GetItemInfoGetter(FindItem(345, kItemInformation)), &GetRFModuleVersionText);
    EXPECT_EQ(GetItemInfoGetter(FindItem(346, kItemInformation)), &GetGSMModuleInfoText);
    EXPECT_EQ(GetItemInfoGetter(FindItem(347, kItemInformation)), &GetEthernetInfoText);
}

}  // namespace
