// The state grid's icons: which conditions draw, in which order, with which titles, and where
// each icon lies in the strip.

#include <gtest/gtest.h>

#include <set>

#include "orvanta/monitor/stategrid.h"
#include "orvanta/monitor/tests/monitorfake.h"

namespace {

using namespace monitortest;

using Icons = std::vector<std::pair<int, std::string>>;

// Reduces the icons that CollectStateIcons derives from the fake's current states to pairs of
// index and title, so that a whole grid, order included, compares in one step. The tests set
// states first and collect afterwards. Others call AreaStateIcon directly to check one area's
// choice, or check the pure geometry: where an icon lies in the strip and where a cell lies in the
// grid.
Icons Collected() {
    Icons icons;
    for (const StateIcon& i : CollectStateIcons())
        icons.emplace_back(i.index, i.title.toStdString());
    return icons;
}

class StateGrid : public MonitorUnitTest {};

TEST_F(StateGrid, NoConditionDrawsNothing) {
    EXPECT_TRUE(CollectStateIcons().empty());
}

TEST_F(StateGrid, KindsFollowTheFixedOrder) {
    // Areas come first, then general alarms, zones, outputs, keypads, users, extenders and the
    // module; icon numbers play no part in the order. The areas at 0 and 0x200 draw nothing, while
    // one extender with two bits draws two icons.
    Fake().areas = {0x70, 0, 0x4, 0x200};
    Fake().generalAlarms = 0x1000 | 0x1 | 0x10000;
    Fake().zones[2] = 0x1 | 0x2;  // within a zone, tamper comes before open
    Fake().zones[4] = 0x100;      // bypassed: no icon of its own
    Fake().zones[9] = 0x1;        // a second open zone adds nothing
    Fake().outputs[3] = 0x8;
    Fake().keypads[8] = 0x2;
    Fake().users[31] = 0x1;
    Fake().extenders[7] = 0x1 | 0x2;
    Fake().module = 1;
    const Icons expected = {
        {8, "Area 1 is ready to arm"},
        {2, "Area 3 armed"},
        {22, "Fire alarm!"},
        {31, "GPRS fail"},
        {41, "Chime is off"},
        {48, "Zone tamper"},
        {46, "Zone open"},
        {40, "Output ON"},
        {34, "Keypad tamper"},
        {59, "Pendant battery low"},
        {43, "Extender missing"},
        {42, "Extender tamper"},
        {61, "Module fail"},
    };
    EXPECT_EQ(Collected(), expected);
}

// Across zones the first one met decides, so open precedes tamper here, although within a single
// zone tamper goes first. Zone 3 repeats a kind and adds nothing.
TEST_F(StateGrid, ZoneKindsComeInTheOrderTheirFirstZoneIsMet) {
    Fake().zones[1] = 0x1;
    Fake().zones[3] = 0x1;
    Fake().zones[6] = 0x2;
    const Icons expected = {{46, "Zone open"}, {48, "Zone tamper"}};
    EXPECT_EQ(Collected(), expected);
}

// An area draws one icon at most: 0x84 is alarm and armed, and alarm wins. The numbers fit a base
// plus the zero-based area, as in 4 + 0 for stay arming and 4 + 1 for stay armed.
TEST_F(StateGrid, AreaStatesByFirstMatch) {
    struct Case {
        const char* name;
        int area;
        int state;
        int icon;  // -1: none
        const char* title;
    } cases[] = {
        {"ready_both", 0, 0x70, 8, "Area 1 is ready to arm"},
        {"alarm_and_armed", 1, 0x84, 17, "Alarm in area 2"},
        {"24h_alarm", 2, 0x100 | 0x40, 18, "24H zone alarm in area 3"},
        {"arming", 3, 0x1, 3, "Area 4 arming"},
        {"stay_arming", 0, 0x2, 4, "Area 1 stay arming"},
        {"stay", 1, 0x8, 5, "Area 2 stay armed"},
        {"ready_stay", 2, 0x20 | 0x40, 14, "Area 3 is ready to stay arm"},
        {"not_ready", 3, 0x40, 56, "Area 4 not ready"},
        {"zero", 0, 0, -1, ""},
        {"not_used", 1, 0x200, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateIcon icon{-1, {}};
        const bool drawn = AreaStateIcon(c.area, c.state, &icon);
        EXPECT_EQ(drawn, c.icon >= 0);
        if (drawn) {
            EXPECT_EQ(icon.index, c.icon);
            EXPECT_EQ(icon.title.toStdString(), c.title);
        }
    }
}

TEST_F(StateGrid, AnAreaNameOfItsOwnGoesInParentheses) {
    SetAreaName(1, "Office");
    StateIcon icon;
    ASSERT_TRUE(AreaStateIcon(1, 0x4, &icon));
    EXPECT_EQ(icon.title, "Area 2 (Office) armed");
    // Area 1 has no name of its own, so the parentheses are left out altogether.
    ASSERT_TRUE(AreaStateIcon(0, 0x4, &icon));
    EXPECT_EQ(icon.title, "Area 1 armed");
    // A name that is a placeholder stays text: it is never read as a format.
    SetAreaName(2, "%s%n%d");
    ASSERT_TRUE(AreaStateIcon(2, 0x4, &icon));
    EXPECT_EQ(icon.title, "Area 3 (%s%n%d) armed");
}

TEST_F(StateGrid, DuressNamesNoUser) {
    Fake().generalAlarms = 0x8000;
    const Icons expected = {{60, "Duress Alarm"}};
    EXPECT_EQ(Collected(), expected);
}

TEST_F(StateGrid, EveryConditionAtOnceFillsFortyCells) {
    Fake().areas = {0x4, 0x4, 0x4, 0x4};
    Fake().SetEveryCondition();
    // Exact equality ties the limit to the list: a further kind of icon set by SetEveryCondition
    // needs a larger kMaxStateIcons.
    EXPECT_EQ(int(CollectStateIcons().size()), kMaxStateIcons);
}

// The strip has four columns of 40 pixels. Icon 30 is at column 2, row 7, giving (80, 280). Icon
// 31 lies out of sequence at (40, 600), so those after it move up one place: 32 takes (120, 280)
// and 61 takes (0, 600).
TEST(StateIconPositions, StripCells) {
    struct Case {
        int index, x, y;
    } cases[] = {{0, 0, 0},      {5, 40, 40},  {30, 80, 280}, {31, 40, 600},
                 {32, 120, 280}, {61, 0, 600}, {62, 0, 0},    {-1, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -7 shows that both values are written even for an index out of range, which
        // yields the corner that icon 0 also has.
        int x = -7, y = -7;
        GetStateIconPosition(c.index, &x, &y);
        EXPECT_EQ(x, c.x) << "icon " << c.index;
        EXPECT_EQ(y, c.y) << "icon " << c.index;
    }
}

TEST(StateIconPositions, EveryIconHasACellOfItsOwn) {
    std::set<std::pair<int, int>> cells;
    // The set merges equal positions, so a duplicate in the table makes it smaller than the table.
    for (const StateIconPosition& p : StateIconPositions) cells.insert({p.x, p.y});
    EXPECT_EQ(cells.size(), StateIconPositions.size());
}

// Four cells of 40 pixels to a row, after a margin of 20: cell 51 is column 3, row 12, so left is
// 20 + 120 and top is 20 + 480.
TEST(StateGridCells, RectanglesRowByRow) {
    EXPECT_EQ(GetCellRect(0), CRect(20, 20, 60, 60));
    EXPECT_EQ(GetCellRect(5), CRect(60, 60, 100, 100));
    EXPECT_EQ(GetCellRect(51), CRect(140, 500, 180, 540));
}

}  // namespace
