// The editor's layout and storage rules as plain functions: the settings each item kind gets,
// the row headings made from the names, where a check box's bit lives in both orientations,
// and the decoding and encoding of dates, times, SIA letters, IP addresses and numbers.

#include <gtest/gtest.h>

#include <QDateTime>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/itemcells.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "orvanta/controls/smartcell.h"
#include "orvanta/tests/testsupport.h"

namespace {

// The four numbers differ so that a width shows which measure it came from. The first is a width
// per character, as in 16 characters giving 160; the others are the widths of date-and-time, date
// and time cells.
constexpr CellMeasures kMeasures{10, 111, 77, 55};

// Finds the entry that shows the same stored data with rows and columns exchanged: same name and
// offset, but marked as swapped. Pass the unswapped entry; the result is null if there is no twin.
const CFG_ITEM* SwappedTwin(const CFG_ITEM* item) {
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (p.item != item && p.item->swap && p.item->name == item->name &&
            p.item->offset == item->offset)
            return p.item;
    return nullptr;
}

// a is the number of rows and b the number of columns, already exchanged for a swapped item. A
// limit of 0 stands for cells that take no typed text of limited length.
struct SettingsCase {
    const char* name;
    int number;
    int kind;
    int cellKind, a, b;
    bool swapped;
    int limit, width;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

using ItemCells = ProgramTest;

// ProgramTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second fixture base.
class ItemSettings : public ProgramTest, public testing::WithParamInterface<SettingsCase> {};

}  // namespace

TEST_P(ItemSettings, FollowTheItemsKind) {
    const SettingsCase& c = GetParam();
    const CFG_ITEM* item = FindItem(c.number, c.kind);
    ASSERT_NE(item, nullptr);
    const ItemCellSettings s = GetItemCellSettings(item, kMeasures);
    EXPECT_EQ(s.cellKind, c.cellKind);
    EXPECT_EQ(s.a, c.a);
    EXPECT_EQ(s.b, c.b);
    EXPECT_EQ(s.swapped, c.swapped);
    EXPECT_EQ(s.textLimit, c.limit);
    EXPECT_EQ(s.width, c.width);
}

// Text widths mostly follow the limit times 10, but not throughout: 50 characters would need 500
// and are cut to 300, while the 2 SIA letters get 50 and the 4 Contact ID digits get 80. The first
// two rows hold the same grid seen from both sides, 4 by 32 and 32 by 4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemSettings,
    testing::Values(
        SettingsCase{"AreaAssignment", 14, kItemBits, SCK_CHECK, 4, 32, false, 0, 30},
        SettingsCase{"AreaAssignmentSwapped", 1014, kItemBits, SCK_CHECK, 32, 4, true, 0, 30},
        SettingsCase{"OptionBit", 249, kItemOption, SCK_CHECK, 1, 1, false, 0, 50},
        SettingsCase{"DuressDigit", 311, kItemNumber, SCK_DECIMAL, 1, 1, false, 1, 10},
        SettingsCase{"UserCodes", 1, kItemCode, SCK_CODE, 1, 32, false, 8, 80},
        SettingsCase{"UserNames", 2, kItemNames, SCK_TEXT, 1, 32, false, 16, 160},
        SettingsCase{"PinKeptAsTyped", 251, kItemDigitText, SCK_TEXT, 1, 1, false, 8, 80},
        SettingsCase{"PhonesCutTo300", 202, kItemAddress, SCK_TEXT, 1, 8, false, 50, 300},
        SettingsCase{"Account", 1206, kItemAccount, SCK_HEX, 8, 4, true, 6, 60},
        SettingsCase{"ContactId", 262, kItemContactId, SCK_DECIMAL, 1, 32, false, 4, 80},
        SettingsCase{"Sia", 268, kItemSiaCode, SCK_TEXT, 1, 32, false, 2, 50},
        SettingsCase{"PanelClock", 120, kItemDateTime, SCK_DATETIME, 1, 1, false, 0, 111},
        SettingsCase{"Holidays", 190, kItemDate, SCK_DATE, 8, 1, false, 0, 77},
        SettingsCase{"Weekdays", 188, kItemWeekdays, SCK_CHECK, 7, 8, true, 0, 50},
        SettingsCase{"StartTime", 186, kItemTime, SCK_TIME, 1, 8, false, 0, 55},
        SettingsCase{"VoiceButtons", 272, kItemVoiceMessage, SCK_BUTTON, 1, 32, false, 0, 80},
        SettingsCase{"LearnButtons", 27, kItemLearn, SCK_BUTTON, 1, 32, false, 0, 80},
        SettingsCase{"Information", 342, kItemInformation, SCK_CALLBACK, 1, 1, false, 0, 500}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST_F(ItemCells, KindsWithoutRulesAreNotShown) {
    for (const PlacedItem& p : AllItems(ConfigItemTable)) {
        const int k = p.item->kind;
        if (k == kItemWalkTest || k == kItemRssiTest || k == kItemCommand || k == kItemTagIds) {
            // A cell kind of -1 tells the layout that the item has no cell. The whole table is
            // walked, so each entry of these kinds is checked.
            EXPECT_EQ(GetItemCellSettings(p.item, kMeasures).cellKind, -1) << p.item->number;
        }
    }
}

TEST_F(ItemCells, ACheckBoxAddressesTheSameBitSeenFromEitherSide) {
    const CFG_ITEM* users = FindItem(14, kItemBits);
    const CFG_ITEM* areas = SwappedTwin(users);
    ASSERT_NE(areas, nullptr);
    const ItemCellSettings a = GetItemCellSettings(users, kMeasures);
    const ItemCellSettings b = GetItemCellSettings(areas, kMeasures);
    for (int area = 0; area < 4; ++area) {
        for (int user = 0; user < 32; ++user) {
            // Row and column are exchanged between the two calls, yet both must reach one bit. For
            // area 2 and user 5 that is offset 8700 + 4 * 2 = 8708, bit 5. If the two disagreed, a
            // box ticked in one view would change another user or area in the other.
            const BitAddress x = ItemBitAddress(users, a, area, user);
            const BitAddress y = ItemBitAddress(areas, b, user, area);
            ASSERT_EQ(x.offset, y.offset) << area << "," << user;
            ASSERT_EQ(x.bit, y.bit);
            ASSERT_EQ(x.offset, 8700u + 4u * uint32_t(area));
            ASSERT_EQ(x.bit, user);
        }
    }
    // An option bit is bit b of its word.
    const CFG_ITEM* gsmIp = FindItem(249, kItemOption);
    // Row and column are both 0 here, so bit 14 comes from the item itself and not from the
    // position in the grid.
    const BitAddress o = ItemBitAddress(gsmIp, GetItemCellSettings(gsmIp, kMeasures), 0, 0);
    EXPECT_EQ(o.offset, 8044u);
    EXPECT_EQ(o.bit, 14);
}

TEST_F(ItemCells, AccountsAreAreaMajorInBothOrientations) {
    const CFG_ITEM* item = FindItem(1206, kItemAccount);
    const ItemCellSettings s = GetItemCellSettings(item, kMeasures);
    // Swapped: rows are channels, columns areas.
    EXPECT_EQ(ElementWordOffset(item, s, 5, 2), 6176u + 32u * 2u + 4u * 5u);
}

// j is the row counted from 0, and the heading shows it counted from 1, so row 6 becomes user 7.
// The placeholder of the column direction is removed, since one heading serves the whole row.
TEST_F(ItemCells, RowHeadingsFillAndRemoveThePlaceholders) {
    const CFG_ITEM* users = FindItem(14, kItemBits);
    const CFG_ITEM* areas = SwappedTwin(users);
    const struct {
        const CFG_ITEM* item;
        int j;
        const char* heading;
    } cases[] = {
        {users, 1, "User is assigned to area 2"},
        {areas, 6, "User 7 is assigned to area "},
        {FindItem(190, kItemDate), 2, "Holiday #3"},
        {FindItem(188, kItemWeekdays), 1, "Time zone day is Monday"},
        {FindItem(1206, kItemAccount), 3, "Chnl 4 account"},
        {FindItem(201, kItemBits), 0, "Channel is active"},
    };
    for (const auto& c : cases) {
        // A missing item ends the test here, before GetItemCellSettings is called with null.
        ASSERT_NE(c.item, nullptr) << c.heading;
        EXPECT_EQ(ItemRowHeading(c.item, GetItemCellSettings(c.item, kMeasures), c.j),
                  QByteArray(c.heading));
    }
    // Taking out %2 leaves two spaces side by side, which come out as one; the space at the end
    // stays.
    EXPECT_EQ(StripPlaceholders("Zone %2 alarm %d to %s"), QByteArray("Zone alarm to "));
    // A run of four spaces comes out as two, not one.
    EXPECT_EQ(SingleSpaces("a    b"), QByteArray("a  b"));
}

TEST_F(ItemCells, StoredDatesAndTimesOutsideTheirRangesShowEmpty) {
    const CTime empty = EmptyCellTime();
    // The time standing for an empty cell lies before 1990, outside the years a stored date can
    // show, so it cannot be mistaken for one.
    EXPECT_LT(CTimeYear(empty), 1990);
    // The bytes of a word are century, year, month and day: 0x140D0C18 is 20, 13, 12, 24, that is
    // 24 December 2013. The rejected words hold the years 2012 and 2100, a month of 13, and days
    // of 0 and 32; 2013 and 2099 are both still shown.
    const struct {
        uint32_t word;
        bool shown;
    } dates[] = {{0xFFFFFFFFu, false}, {0x140C0C18u, false}, {0x140D0C18u, true},
                 {0x14630C18u, true},  {0x15000101u, false}, {0x140D0D01u, false},
                 {0x140D0100u, false}, {0x140D0420u, false}};
    for (const auto& d : dates) {
        const CTime t = StoredDateToCell(d.word);
        EXPECT_EQ(t != empty, d.shown) << std::hex << d.word;
        // Only shown dates survive the way there and back. A word out of range turns into the
        // empty time, which is stored as 0xFFFFFFFF, so the original word is lost.
        if (d.shown) {
            EXPECT_EQ(CellToStoredDate(t), d.word) << std::hex << d.word;
        }
    }
    EXPECT_EQ(CellToStoredDate(empty), 0xFFFFFFFFu);
    EXPECT_EQ(StoredTimeToCell(0x00180000u), empty);  // 24:00
    EXPECT_EQ(StoredTimeToCell(0x00173C00u), empty);  // a minute of 60
    EXPECT_EQ(StoredTimeToCell(0xFFFFFFFFu), empty);
    // The hour is in the third byte and the minute in the second, counted from the lowest: 0x17 is
    // 23 and 0x2D is 45.
    const CTime t = StoredTimeToCell(0x00172D00u);
    EXPECT_EQ(CTimeToDateTime(t).time(), QTime(23, 45));
    EXPECT_EQ(CellToStoredTime(t), 0x00172D00u);
    EXPECT_EQ(CellToStoredTime(empty), 0xFFFFFFFFu);
}

TEST_F(ItemCells, SiaLettersAreKeptSecondFirst) {
    // Stored A then B reads as BA, and typing "ab" below stores B then A, so typed letters read
    // back in their own order, in capitals. A single stored letter counts as no code.
    EXPECT_EQ(SiaCodeText(QByteArray("AB\0\0", 4)), QByteArray("BA"));
    EXPECT_EQ(SiaCodeText(QByteArray("A\0\0\0", 4)), QByteArray());
    // The buffer is shared by the cases and never cleared between them, so the zeros expected
    // after a refusal show that EncodeSiaCode writes all three bytes even when it returns false.
    uint8_t bytes[3];
    const struct {
        const char* typed;
        bool accepted;
        uint8_t b0, b1;
    } cases[] = {{"ab", true, 'B', 'A'}, {"ZY", true, 'Y', 'Z'}, {"", true, 0, 0},
                 {"a", false, 0, 0},     {"a1", false, 0, 0},    {"1a", false, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeSiaCode(c.typed, bytes), c.accepted) << c.typed;
        EXPECT_EQ(bytes[0], c.b0) << c.typed;
        EXPECT_EQ(bytes[1], c.b1) << c.typed;
        EXPECT_EQ(bytes[2], 0) << c.typed;
    }
}

TEST_F(ItemCells, IpAddressesAreHeldToTheirRanges) {
    // The first part is held to 1 to 255 and the last to at most 254. Missing parts become 0, and
    // text that is no number counts as 0, which the first part then raises to 1. An empty address
    // stays empty, and a part with too many digits ends at 255 instead of overflowing.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"300.1.1.255", "255.1.1.254"},
                 {"0.0.0.0", "1.0.0.0"},
                 {"", ""},
                 {"192.168.1.20", "192.168.1.20"},
                 {"192.168.1", "192.168.1.0"},
                 {"abc", "1.0.0.0"},
                 {"-5.3.2.1", "1.3.2.1"},
                 {"10.99999999999999.1.1", "10.255.1.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeIpAddress(c.typed), QByteArray(c.stored)) << c.typed;
}

TEST_F(ItemCells, NumbersAreHeldToTheItemsLimitsNeverWrapped) {
    const CFG_ITEM* cid = FindItem(262, kItemContactId);  // 1000 to 1999, 0 for no code
    const CFG_ITEM* duress = FindItem(311, kItemNumber);  // 0 to 9
    // The values past 32 bits would wrap into the item's range: 2^32 to the Contact ID's 0,
    // 2^32 + 1500 and -2^32 + 1500 to 1500, 2^32 + 1 and -2^32 + 1 to 1.
    const struct {
        const CFG_ITEM* item;
        // The typed number is 64 bits wide so that it reaches the clamp whole; narrowed earlier,
        // it would already have wrapped.
        int64_t typed;
        int stored;
    } cases[] = {{cid, 0, 0},
                 {cid, 999, 1000},
                 {cid, 1500, 1500},
                 {cid, 2500, 1999},
                 {cid, -3, 1000},
                 {cid, 4294967296, 1999},
                 {cid, 4294968796, 1999},
                 {cid, -4294965796, 1000},
                 {duress, 9999999999, 9},
                 {duress, 4294967297, 9},
                 {duress, -4294967295, 0}};
    // Only an exact 0 passes below the Contact ID minimum: 999 and -3 both go up to 1000.
    for (const auto& c : cases)
        EXPECT_EQ(ClampItemNumber(c.item, c.typed), c.stored) << c.item->number << ": " << c.typed;
}

// Leading F digits are padding, but zeros are real digits of the code. 0xF0012345 therefore loses
// one F and keeps both zeros, a word of 0 is the code of eight zeros, and only a word of all Fs
// means no code.
TEST_F(ItemCells, CodeDigitsDropTheLeadingFs) {
    EXPECT_EQ(CodeDigits(0xFFFF1234u), QByteArray("1234"));
    EXPECT_EQ(CodeDigits(0xFFFFFFFFu), QByteArray());
    EXPECT_EQ(CodeDigits(0u), QByteArray("00000000"));
    EXPECT_EQ(CodeDigits(0xF0012345u), QByteArray("0012345"));
}
