// The table's limits, rows, columns, cell storage and layout numbers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/scrollbar.h"
#include "orvanta/controls/tests/tablefixture.h"

namespace {

// Puts these tests in a suite of their own; TableTest builds a fresh table and owner for each one.
class TableStructure : public TableTest {};

TEST_F(TableStructure, RowAndColumnLimits) {
    // The loops run to the class's constants, while the checks below spell out 120 and 2048, so a
    // changed limit shows up here.
    for (int c = 0; c < CSmartTable::kMaxColumns; ++c)
        ASSERT_EQ(table->InsertColumn(c, "c", 0, 10), c);
    EXPECT_EQ(table->InsertColumn(120, "one too many", 0, 10), -1);
    for (int r = 0; r < CSmartTable::kMaxRows; ++r) ASSERT_EQ(table->InsertRow(r, "r"), r);
    // A full table refuses a row even at index 0, and row 0 must still read "r" afterwards: a
    // refused insert shifts nothing.
    EXPECT_EQ(table->InsertRow(0, "one too many"), -1);
    EXPECT_EQ(table->GetRowCount(), 2048);
    EXPECT_EQ(table->GetRowHeading(0), "r");
    EXPECT_FALSE(table->SetCell(2048, 0, SCK_TEXT, "x", nullptr));
    EXPECT_FALSE(table->SetCell(0, 120, SCK_TEXT, "x", nullptr));
    // The last valid corner is one less than each limit, 2047 and 119; the two calls above fail by
    // a single step in one direction.
    EXPECT_TRUE(table->SetCell(2047, 119, SCK_TEXT, "last", nullptr));
    EXPECT_EQ(table->GetCell(-1, 0), nullptr);
    EXPECT_EQ(table->GetCell(0, 120), nullptr);
    EXPECT_EQ(table->GetCellText(2047, 119), "last");
    table->DeleteAll();
    EXPECT_EQ(table->GetCell(2047, 119), nullptr);
    EXPECT_EQ(table->GetRowCount(), 0);
    EXPECT_EQ(table->GetColumnCount(), 0);
}

// An index past the end is brought down to the row count: 3000 with two rows gives row 2, and the
// return value tells the caller which row was used. A negative index is refused with -1, not
// brought up to 0.
TEST_F(TableStructure, RowPastTheCountGoesAtTheEnd) {
    Fill(2, 1);
    table->SetCellText(1, 0, "second");
    EXPECT_EQ(table->InsertRow(3000, "end"), 2);
    EXPECT_EQ(table->GetRowHeading(2), "end");
    EXPECT_EQ(table->GetCellText(1, 0), "second");
    // An inserted row has no cells yet, so GetCell returns null for it.
    EXPECT_EQ(table->GetCell(2, 0), nullptr);
    EXPECT_EQ(table->InsertRow(-1, "negative"), -1);
}

TEST_F(TableStructure, SetCellWithAnotherKindKeepsTheCellsSettings) {
    Fill(1, 1);
    table->SetCellText(0, 0, "text");
    table->SetCellReadOnly(0, 0, TRUE);
    table->SetCellDisabled(0, 0, TRUE);
    table->SetCellTextLimit(0, 0, 12);
    int data = 5;
    table->SetCellData(0, 0, &data);
    // The background is set on the cell itself, the other settings through the table; both must
    // outlast the change of kind below.
    table->GetCell(0, 0)->SetBackground(0x123456);
    const int value = 9;
    // The cell turns from text to decimal in place. Its value is passed by pointer, while the
    // flags, limit, data pointer and colour come from the calls before.
    table->SetCell(0, 0, SCK_DECIMAL, "", &value);
    const CSmartCell* cell = table->GetCell(0, 0);
    EXPECT_EQ(cell->GetKind(), SCK_DECIMAL);
    EXPECT_TRUE(table->IsCellReadOnly(0, 0));
    EXPECT_TRUE(table->IsCellDisabled(0, 0));
    EXPECT_EQ(cell->GetTextLimit(), 12);
    EXPECT_EQ(table->GetCellData(0, 0), &data);
    EXPECT_EQ(cell->GetBackground(), 0x123456u);
    // Both positions lie outside the one row and one column that were filled; the queries answer
    // false there.
    EXPECT_FALSE(table->IsCellReadOnly(0, 1)) << "an empty position";
    EXPECT_FALSE(table->IsCellDisabled(5, 5));
}

TEST_F(TableStructure, InsertRowAtTheTopMovesEveryRowDown) {
    Fill(3, 2);
    for (int r = 0; r < 3; ++r) table->SetCellText(r, 1, QByteArray::number(r));
    // A cell may be stored beyond the row count, here in the last storage row while the table has
    // three rows.
    table->SetCellText(2047, 0, "beyond the rows");
    // Every stored row moves down by one, so the cell in row 2047 has nowhere to go and must be
    // dropped.
    table->InsertRow(0, "new");
    EXPECT_EQ(table->GetCell(0, 0), nullptr);
    EXPECT_EQ(table->GetCell(0, 1), nullptr);
    // The text "0" of row 0 is now looked for in row 1, and so on up to "2" in row 3.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(table->GetCellText(r + 1, 1), QByteArray::number(r));
    EXPECT_EQ(table->GetCell(2047, 0), nullptr) << "the last row's cell is gone, not leaked";
}

TEST_F(TableStructure, DeleteRowKeepsEmptyPositionsEmpty) {
    Fill(3, 2);
    for (int r = 0; r < 3; ++r) table->SetCellText(r, 0, QByteArray::number(r));
    table->SetCellText(1, 1, "middle");
    // Row 2 moves up into row 1. It has text in column 0 but nothing in column 1, so "middle" must
    // give way to an empty position and not stay behind.
    table->DeleteRow(1);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetCellText(1, 0), "2");
    EXPECT_EQ(table->GetCell(1, 1), nullptr);
    EXPECT_EQ(table->GetCell(2, 0), nullptr);
    // With two rows left, -1 and 2 are just outside the valid 0 to 1, and neither call may remove
    // a row.
    table->DeleteRow(-1);
    table->DeleteRow(2);
    EXPECT_EQ(table->GetRowCount(), 2);
}

TEST_F(TableStructure, DeleteColumnMovesTheCellsLeft) {
    Fill(2, 3);
    for (int c = 0; c < 3; ++c) table->SetCellText(0, c, QByteArray::number(c));
    // Column 0 cannot be deleted; the call leaves all three columns in place.
    table->DeleteColumn(0);
    EXPECT_EQ(table->GetColumnCount(), 3) << "column 0 stays";
    // Deleting column 1 brings the text "2" from column 2 to column 1 and leaves position 2 empty.
    table->DeleteColumn(1);
    EXPECT_EQ(table->GetColumnCount(), 2);
    EXPECT_EQ(table->GetCellText(0, 1), "2");
    EXPECT_EQ(table->GetCell(0, 2), nullptr);
}

TEST_F(TableStructure, HeadingsRowDataAndColours) {
    Fill(2, 2);
    // Column -1 stands for the row headings, which are column 0 of a separate list.
    EXPECT_TRUE(table->SetColumnHeading(-1, "Item"));
    EXPECT_EQ(table->RowHeaderList()->GetColumnHeading(0), "Item");
    EXPECT_TRUE(table->SetColumnHeading(1, "Value"));
    EXPECT_EQ(table->DataList()->GetColumnHeading(1), "Value");
    EXPECT_TRUE(table->SetRowHeading(1, "Row 1"));
    EXPECT_TRUE(table->SetRowHeading(1, "Exit delay"));
    EXPECT_EQ(table->GetRowHeading(1), "Exit delay");
    table->SetRowData(1, 77);
    // There is no row 5, so the value is not kept and reading it back gives 0.
    table->SetRowData(5, 99);
    EXPECT_EQ(table->GetRowData(1), 77u);
    EXPECT_EQ(table->GetRowData(5), 0u);
    // A row's colour is held as the item data of the data list; a row without one of its own holds
    // kHeadingText.
    table->SetRowColor(0, 0x0000FF);
    EXPECT_EQ(table->DataList()->GetItemData(0), 0x0000FFu);
    EXPECT_EQ(table->DataList()->GetItemData(1), CSmartTable::kHeadingText);
    EXPECT_EQ(table->GetColumnWidth(-1), table->RowHeaderList()->GetColumnWidth(0));
}

TEST_F(TableStructure, IconSlotChangesOnlyWithinTheStrip) {
    Fill(1, 1);
    const int slot = 1;
    table->SetCell(0, 0, SCK_ICON, "", &slot);
    // The result says whether the slot changed, so setting the slot the cell already has gives
    // FALSE.
    EXPECT_FALSE(table->SetCellIcon(0, 0, 1, TRUE)) << "unchanged";
    // Slot 22 is the last one accepted; 23 and -1 fall outside the strip.
    EXPECT_TRUE(table->SetCellIcon(0, 0, 22, TRUE));
    EXPECT_FALSE(table->SetCellIcon(0, 0, 23, TRUE));
    EXPECT_FALSE(table->SetCellIcon(0, 0, -1, TRUE));
}

// One layout case; page is compared only when the bar is expected to be enabled.
struct BarCase {
    const char* name;
    int columns;
    bool enabled;
    int page;
};

// Googletest calls this to print the case by its name in failure messages.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class HorizontalBar : public TableTest, public ::testing::WithParamInterface<BarCase> {};

// Columns of 80 pixels and 400 pixels of room beside the row headings.
TEST_P(HorizontalBar, PageFromTheRoomAndTheFirstColumn) {
    Fill(1, GetParam().columns, 80);
    for (int r = 0; r < 1; ++r) table->SetRowHeading(r, "");
    const int rowHeader = table->RowHeaderList()->width();
    // The window is the heading width plus 400 for the data plus 2 outside that room. Ten columns
    // need 800 pixels and scroll, with 400 / 80 = 5 to a page; five need exactly 400 and do not.
    table->MoveWindow(10, 10, 400 + rowHeader + 2, 300);
    EXPECT_EQ(table->HorizontalBar()->isEnabled(), GetParam().enabled);
    if (!GetParam().enabled)
        return;
    int minPos = -1, maxPos = -1;
    table->HorizontalBar()->GetScrollRange(&minPos, &maxPos);
    EXPECT_EQ(minPos, 0);
    // The bar counts columns, not pixels: ten columns give the range 0 to 9.
    EXPECT_EQ(maxPos, GetParam().columns - 1);
    EXPECT_EQ(table->HorizontalBar()->GetPage(), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Layout, HorizontalBar,
                         ::testing::Values(BarCase{"TenColumns", 10, true, 5},
                                           BarCase{"FiveColumns", 5, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableStructure, RowHeadingColumnFitsTheWidestHeading) {
    // The application's font is measured here so that the expected width follows whatever font the
    // test machine has.
    const QFontMetrics fm(QApplication::font());
    Fill(0, 1);
    table->InsertRow(0, "i");
    table->UpdateLayout();
    EXPECT_EQ(table->GetColumnWidth(-1), 50) << "at least 50";
    const QByteArray wide = "Exit delay of area 4";
    table->InsertRow(1, wide);
    table->UpdateLayout();
    // The widest heading sets the width, its text plus 40 pixels, once that is more than the
    // minimum of 50.
    EXPECT_EQ(table->GetColumnWidth(-1), fm.horizontalAdvance(QString::fromLatin1(wide)) + 40);
    EXPECT_EQ(table->DataList()->x() - table->RowHeaderList()->x(), table->GetColumnWidth(-1));
}

TEST_F(TableStructure, BothListsHaveOneRowAndHeaderHeight) {
    Fill(3, 2);
    Show();
    CRect a, b;
    table->RowHeaderList()->GetItemRect(2, &a, 0);
    table->DataList()->GetItemRect(2, &b, 0);
    EXPECT_EQ(a.Height(), CSmartTable::kRowHeight);
    EXPECT_EQ(a.top, b.top);
    // Equal tops inside each list are not enough: comparing screen positions also catches headers
    // of different heights or lists placed at different heights.
    EXPECT_EQ(table->RowHeaderList()->viewport()->mapToGlobal(QPoint(0, a.top)).y(),
              table->DataList()->viewport()->mapToGlobal(QPoint(0, b.top)).y());
}

}  // namespace
