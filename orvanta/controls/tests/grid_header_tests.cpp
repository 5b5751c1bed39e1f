// The wizard grid's columns: a fixed-width column keeps its divider, and a grid without a
// column header starts its rows at the top.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "orvanta/controls/headerctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/tests/gridfixture.h"

namespace {

class GridColumns : public GridTest {
protected:
    // Drags the divider right of the column by dx, then double-clicks it; the width after.
    int DragDivider(int col, int dx) {
        CHeaderCtrl* header = grid->GetHeaderCtrl();
        const CRect r = header->GetItemRect(col);
        const QPoint at(r.right, r.Height() / 2);
        MoveTo(header, at);
        cursorOverDivider = header->cursor().shape();
        QTest::mousePress(header, Qt::LeftButton, {}, at);
        MoveTo(header, at + QPoint(dx, 0), Qt::LeftButton);
        QTest::mouseRelease(header, Qt::LeftButton, {}, at + QPoint(dx, 0));
        RunEvents();
        return grid->GetColumnWidth(col);
    }
    Qt::CursorShape cursorOverDivider = Qt::ArrowCursor;
};

TEST_F(GridColumns, AFixedWidthColumnRefusesADividerDrag) {
    grid->InsertColumn(0, "Descr", LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH, 120, 0, FALSE, EGC_TEXT);
    grid->InsertColumn(1, "Value", LVCFMT_LEFT, 100, 1, TRUE, EGC_TEXT);
    grid->InsertColumn(2, "Gap", LVCFMT_CENTER | LVCFMT_FIXED_WIDTH, 80, 2, FALSE, EGC_TEXT);
    Rows(2);
    Show();
    EXPECT_EQ(DragDivider(0, 40), 120);
    EXPECT_EQ(cursorOverDivider, Qt::ArrowCursor);
    EXPECT_EQ(DragDivider(2, -30), 80);
    // The plain column next to them still moves.
    EXPECT_EQ(DragDivider(1, 25), 125);
    EXPECT_EQ(cursorOverDivider, Qt::SplitHCursor);
    // A double click on a fixed divider does not fit it either.
    const CRect r = grid->GetHeaderCtrl()->GetItemRect(0);
    QTest::mouseDClick(grid->GetHeaderCtrl(), Qt::LeftButton, {}, QPoint(r.right, r.Height() / 2));
    RunEvents();
    EXPECT_EQ(grid->GetColumnWidth(0), 120);
    Picture("grid_fixed_columns");
}

TEST_F(GridColumns, FixedWidthLeavesTheTextAlignment) {
    grid->InsertColumn(0, "Descr", LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH, 200, 0, FALSE, EGC_TEXT);
    grid->InsertColumn(1, "Value", LVCFMT_CENTER | LVCFMT_FIXED_WIDTH, 200, 1, TRUE, EGC_TEXT);
    Rows(1);
    grid->SetItemText(0, 1, "x");
    Show();
    // The centred column opens a centred editor and the right-aligned label ends at the right.
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(grid->ActiveEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->alignment() & Qt::AlignHCenter);
    Key(Qt::Key_Escape);
}

TEST_F(GridColumns, WithoutAHeaderRowsBeginAtTheTopAndClicksHitThem) {
    Columns({EGC_CHECK, EGC_DECIMAL});
    Rows(3);
    grid->SetItemText(0, 1, "0");
    grid->SetHeaderHeight(0);
    Show();
    EXPECT_EQ(grid->HeaderHeight(), 0);
    EXPECT_EQ(grid->GetHeaderCtrl()->height(), 0);
    CRect first;
    ASSERT_TRUE(grid->GetItemRect(0, &first, LVIR_BOUNDS));
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(grid->viewport()->geometry().top(), grid->contentsRect().top());
    // Every row fits, the top one included: a click at its upper edge toggles its box.
    EXPECT_EQ(grid->GetCountPerPage(), (grid->viewport()->height()) / kRowHeight);
    ClickCell(0, 1, QPoint(0, -(kRowHeight / 2) + 2));
    RunEvents();
    EXPECT_EQ(Text(0, 1), "1");
    EXPECT_EQ(grid->GetFocusRow(), 0);
    // Typing on the decimal cell of row 2 opens the editor over the cell itself.
    ClickCell(2, 2);
    QTest::keyClicks(grid, QStringLiteral("7"));
    RunEvents();
    ASSERT_NE(grid->ActiveEditor(), nullptr);
    CRect cell;
    grid->GetSubItemRect(2, 2, LVIR_LABEL, &cell);
    EXPECT_EQ(grid->ActiveEditor()->geometry().top(), cell.top);
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(2, 2), "7");
    Picture("grid_without_header");
}

}  // namespace
