// Moving around the table: keys, the table's own scroll bars and the wheel, with both lists
// kept in step, and the focus column scrolled into view.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/scrollbar.h"
#include "orvanta/controls/tests/tablefixture.h"

namespace {

class TableNavigation : public TableTest {
protected:
    // Text cells everywhere but the given holes; a table of 12 rows per page.
    void Page(int rows, int columns, std::vector<std::pair<int, int>> holes = {}) {
        Fill(rows, columns);
        // Each text tells its place: row 12, column 1 shows 1201, which stays unique below 100
        // columns. A hole gets no SetCellText call, so its position has no cell at all, not an
        // empty one.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (std::find(holes.begin(), holes.end(), std::make_pair(r, c)) == holes.end())
                    table->SetCellText(r, c, QByteArray::number(r * 100 + c));
        // 12 rows of 22 pixels, the header, the frames and the horizontal bar.
        const int height =
            12 * 22 + CSmartTable::kHeaderHeight + 2 + 2 + 1 + table->HorizontalBar()->height();
        table->MoveWindow(10, 10, 600, height);
        Show();
        // The rows expected by the paging and scrolling tests rest on exactly 12 visible rows, so
        // a change in the layout's sizes is caught here first. ASSERT_EQ also requires that this
        // helper returns void.
        ASSERT_EQ(table->DataList()->GetCountPerPage(), 12);
        table->SetFocus();
    }
    std::pair<int, int> Focus() const {
        int r = -1, c = -1;
        table->GetFocusCell(&r, &c);
        return {r, c};
    }
    // The top row is held in three places: the data list, the row headings and the vertical bar.
    // Both checks compare with the data list, so together they cover all three.
    void ExpectListsInStep() const {
        EXPECT_EQ(table->DataList()->GetTopIndex(), table->RowHeaderList()->GetTopIndex());
        EXPECT_EQ(table->VerticalBar()->GetScrollPos(), table->DataList()->GetTopIndex());
    }
    // Clicks a part of a scroll bar.
    static void ClickBar(QScrollBar* bar, QStyle::SubControl part) {
        // The style places the parts of a bar from its range, position and page step, so the
        // option must carry the current values; the bar's own initStyleOption is protected and
        // cannot be called from here. The page parts are the stretches on either side of the
        // slider and move with it, so the rectangle is worked out anew for each click.
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.singleStep = bar->singleStep();
        opt.pageStep = bar->pageStep();
        const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
        ClickAt(bar, r.center());
    }
};

TEST_F(TableNavigation, PageDownStopsAtTheLastRow) {
    Page(40, 2);
    table->SelectCell(35, 0);
    Key(Qt::Key_PageDown);
    // A full page from row 35 would end at 47, so the focus stops at the last row, 39. Page Up
    // then goes a full page back: 39 - 12 = 27.
    EXPECT_EQ(Focus(), std::make_pair(39, 0));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Focus(), std::make_pair(27, 0));
    ExpectListsInStep();
}

TEST_F(TableNavigation, HomeEndAndArrows) {
    Page(20, 3);
    Key(Qt::Key_End);
    EXPECT_EQ(Focus(), std::make_pair(19, 2));
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    EXPECT_EQ(Focus(), std::make_pair(18, 1));
    Key(Qt::Key_Home);
    EXPECT_EQ(Focus(), std::make_pair(0, 0));
    // At the first cell Up and Left have nowhere to go; the focus neither wraps round nor leaves
    // the table.
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    EXPECT_EQ(Focus(), std::make_pair(0, 0));
    EXPECT_TRUE(owner->notices.empty());
}

TEST_F(TableNavigation, ArrowTowardsAnEmptyPositionStays) {
    Page(3, 3, {{1, 2}, {2, 1}});
    table->SelectCell(1, 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(Focus(), std::make_pair(1, 1));
    Key(Qt::Key_Down);
    EXPECT_EQ(Focus(), std::make_pair(1, 1));
    // Left has a cell to go to, which shows that the two refused keys did not block the focus.
    Key(Qt::Key_Left);
    EXPECT_EQ(Focus(), std::make_pair(1, 0));
}

TEST_F(TableNavigation, KeysInTheRowHeadingsMoveTheFocusCellToo) {
    Page(20, 2);
    KeyTo(table->RowHeaderList(), Qt::Key_Down);
    EXPECT_EQ(Focus(), std::make_pair(1, 0));
}

TEST_F(TableNavigation, DeleteReportsTheFocusPositionEvenWithoutACell) {
    Page(3, 3, {{2, 2}});
    table->SelectCell(1, 1);
    Key(Qt::Key_Delete);
    table->SelectCell(2, 1);
    Key(Qt::Key_Right);  // no cell at (2, 2): the focus stays
    Key(Qt::Key_Delete);
    EXPECT_EQ(NoticesOf(STN_CELLDELETE),
              (std::vector<Notice>{{STN_CELLDELETE, 1050, 1, 1}, {STN_CELLDELETE, 1050, 2, 1}}));
}

TEST_F(TableNavigation, DownPastThePageScrollsBothLists) {
    Page(30, 2);
    for (int i = 0; i < 14; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(Focus(), std::make_pair(14, 0));
    // Rows 0 to 11 fit at first. Row 14 has to become the last of 12 visible rows, so the top row
    // is 14 - 11 = 3 and the list scrolls no further than needed.
    EXPECT_EQ(table->DataList()->GetTopIndex(), 3);
    ExpectListsInStep();
    Picture("table_scrolled_down");
}

TEST_F(TableNavigation, BarArrowAndPageClicksMoveOneRowEach) {
    Page(30, 2);
    CScrollBar* bar = table->VerticalBar();
    ASSERT_TRUE(bar->isEnabled());
    int minPos = -1, maxPos = -1;
    // The range counts rows, so 30 rows give 0 to 29, and the page of 12 is reported apart from
    // it.
    bar->GetScrollRange(&minPos, &maxPos);
    EXPECT_EQ(minPos, 0);
    EXPECT_EQ(maxPos, 29);
    EXPECT_EQ(bar->GetPage(), 12);
    ClickBar(bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(table->DataList()->GetTopIndex(), 1);
    ExpectListsInStep();
    // A click beside the slider takes the top row from 1 to 2, not 12 rows on as the page size
    // would suggest.
    ClickBar(bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(table->DataList()->GetTopIndex(), 2);
    ExpectListsInStep();
    ClickBar(bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(table->DataList()->GetTopIndex(), 1);
    ExpectListsInStep();
}

TEST_F(TableNavigation, SliderDragScrollsToItsPosition) {
    Page(30, 2);
    CScrollBar* bar = table->VerticalBar();
    // With the slider marked as down, setSliderPosition emits sliderMoved as a drag by hand does,
    // and letting it up emits sliderReleased. Setting the value alone would not go through these
    // signals.
    bar->setSliderDown(true);
    bar->setSliderPosition(10);
    bar->setSliderDown(false);
    RunEvents();
    EXPECT_EQ(table->DataList()->GetTopIndex(), 10);
    ExpectListsInStep();
    EXPECT_EQ(bar->GetScrollPos(), 10);
}

TEST_F(TableNavigation, WheelOverEitherListKeepsThemInStep) {
    Page(40, 2);
    for (QWidget* over : {table->RowHeaderList()->viewport(), Data()}) {
        const QPoint at(10, 30);
        // An angle of -120 is one notch of a common wheel, turned towards the user. The event goes
        // to the viewport, the widget of a scroll area that gets the wheel.
        QWheelEvent down(at, over->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &down);
        RunEvents();
        ExpectListsInStep();
    }
    // The two notches add up, one over each list. With 3 lines a notch the top row is 6; a larger
    // number would mean that keeping the lists in step had scrolled the table a second time.
    EXPECT_EQ(table->DataList()->GetTopIndex(), 2 * QApplication::wheelScrollLines());
}

TEST_F(TableNavigation, ScrollingDropsAnOpenEdit) {
    Page(30, 2);
    table->SetCellText(0, 0, "kept");
    DoubleClickCell(0, 0);
    ASSERT_TRUE(table->IsEditing());
    // Neither Enter nor Escape is pressed: the scroll itself ends the edit, and it does so without
    // storing or reporting the cell.
    ClickBar(table->VerticalBar(), QStyle::SC_ScrollBarAddLine);
    EXPECT_FALSE(table->IsEditing());
    EXPECT_EQ(table->GetCellText(0, 0), "kept");
    EXPECT_TRUE(owner->notices.empty());
}

TEST_F(TableNavigation, FocusColumnIsScrolledIn) {
    Page(3, 10);
    const int room = table->DataList()->GetClientRect().right;
    // Nine steps lead from column 0 to column 9, the last one, which lies past the right edge
    // until the list scrolls.
    for (int i = 0; i < 9; ++i) Key(Qt::Key_Right);
    EXPECT_EQ(Focus(), std::make_pair(0, 9));
    CRect r;
    table->DataList()->GetSubItemRect(0, 9, LVIR_LABEL, &r);
    EXPECT_LE(r.right, room) << "the focus column is fully visible";
    EXPECT_GT(table->DataList()->GetScrollPos(SB_HORZ), 0);
    // The list's own position only has to be above 0, while the bar must stand at 4, its maximum:
    // bringing in the last column takes the bar to its right end. Both the wrapper's position and
    // Qt's value are read, so the two cannot drift apart unnoticed.
    EXPECT_EQ(table->HorizontalBar()->GetScrollPos(), 4);
    EXPECT_EQ(table->HorizontalBar()->value(), 4);
    EXPECT_EQ(table->HorizontalBar()->maximum(), 4);
    Picture("table_scrolled_right");
    Key(Qt::Key_Home);
    EXPECT_EQ(table->DataList()->GetScrollPos(SB_HORZ), 0) << "and back on the left";
}

}  // namespace
