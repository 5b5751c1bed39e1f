// The table's lists: fixed dividers, the header's look, and a tip per cell whose text the
// owner gives.

#include <gtest/gtest.h>

#include <QTest>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/headerctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/tests/tablefixture.h"

namespace {

// Tips are tested on the data list, whose tip control the tests read directly. Hover aims at the
// middle of a cell, so small offsets stay inside it.
class ListTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // The owner answers as the editor does: the text, and the data list's painted text.
        owner->onTip = [this] { table->DataList()->m_tip.m_tipText = owner->tipText; };
    }
    CExtToolTipCtrl& Tip() const { return table->DataList()->m_tip; }
    void Hover(int row, int col, QPoint offset = {}) {
        MoveTo(Data(), CellPoint(row, col) + offset);
    }
    // The divider is the right edge of the column's header rectangle, taken at half the header's
    // height.
    QPoint Divider(CExtListCtrl* list, int col) const {
        const CRect r = list->GetHeaderCtrl()->GetItemRect(col);
        return QPoint(r.right, r.Height() / 2);
    }
};

TEST_F(ListTest, DividersCannotBeDragged) {
    Fill(2, 3, 80);
    Show();
    for (CExtListCtrl* list : {table->DataList(), table->RowHeaderList()}) {
        QWidget* header = list->GetHeaderCtrl();
        const int before = list->GetColumnWidth(0);
        const QPoint at = Divider(list, 0);
        // The move comes before the press because the header chooses its cursor from the mouse
        // position.
        MoveTo(header, at);
        EXPECT_EQ(header->cursor().shape(), Qt::ArrowCursor);
        QTest::mousePress(header, Qt::LeftButton, {}, at);
        MoveTo(header, at + QPoint(40, 0), Qt::LeftButton);
        QTest::mouseRelease(header, Qt::LeftButton, {}, at + QPoint(40, 0));
        // Besides dragging, a double click on a divider could change the width, so both are tried
        // before the width is compared.
        QTest::mouseDClick(header, Qt::LeftButton, {}, at);
        RunEvents();
        EXPECT_EQ(list->GetColumnWidth(0), before);
    }
}

// The plain report list below the grid lets its dividers move: the table's lists refuse.
TEST_F(ListTest, PlainListDividerMoves) {
    CListCtrl list;
    list.resize(300, 200);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.show();
    QWidget* header = list.GetHeaderCtrl();
    // The first column is 80 wide and starts at the left edge, so its divider is at x 80. Dragging
    // it by 30 must give 110, which also shows that this mouse sequence can move a divider.
    const QPoint at(80, header->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, {}, at);
    MoveTo(header, at + QPoint(30, 0), Qt::LeftButton);
    QTest::mouseRelease(header, Qt::LeftButton, {}, at + QPoint(30, 0));
    EXPECT_EQ(list.GetColumnWidth(0), 110);
}

TEST_F(ListTest, TipShowsTheFirst255Characters) {
    Fill(3, 2);
    table->SetCellText(0, 0, "cell");
    // The text has 300 characters: a cut at 255 keeps all 200 of a and 55 of b, so the expected
    // string shows exactly where it ends.
    owner->tipText = QByteArray(200, 'a') + QByteArray(100, 'b');
    Show();
    Hover(0, 0);
    ASSERT_TRUE(WaitFor([&] { return Tip().isVisible(); }));
    EXPECT_EQ(owner->tipRequests, 1);
    EXPECT_EQ(Tip().RequestedText(), QByteArray(200, 'a') + QByteArray(55, 'b'));
    SavePicture(&Tip(), QStringLiteral("list_tip"));
    // Moving inside the cell asks nothing more.
    Hover(0, 0, QPoint(5, 2));
    EXPECT_FALSE(Tip().IsPending());
    EXPECT_EQ(owner->tipRequests, 1);
    // The next cell asks once.
    Hover(0, 1);
    ASSERT_TRUE(WaitFor([&] { return owner->tipRequests == 2; }));
    ASSERT_TRUE(WaitFor([&] { return Tip().isVisible(); }));
    Hover(0, 1, QPoint(-3, 1));
    EXPECT_EQ(owner->tipRequests, 2);
}

TEST_F(ListTest, NoTipBelowTheRows) {
    Fill(2, 2);
    owner->tipText = "zone 1";
    Show();
    Hover(1, 0);
    ASSERT_TRUE(WaitFor([&] { return Tip().isVisible(); }));
    const CRect client = table->DataList()->GetClientRect();
    // Two rows leave the bottom of the list empty, so 5 pixels above its edge there is no cell.
    // The tip must go with the move itself, as the checks follow without a wait.
    MoveTo(Data(), QPoint(20, client.bottom - 5));
    EXPECT_FALSE(Tip().isVisible());
    EXPECT_FALSE(Tip().IsPending());
    EXPECT_FALSE(Tip().HasTool());
    EXPECT_EQ(owner->tipRequests, 1);
}

// There are two ways to get no tip: a result of 0 although a text is set, and a result of 1 with
// an empty text.
TEST_F(ListTest, OwnerWithoutAnswerGivesNoTip) {
    Fill(2, 2);
    owner->tipText = "text";
    owner->tipResult = 0;
    Show();
    Hover(0, 0);
    // Waiting for the request matters: before it, a hidden tip would only mean that the delay had
    // not yet passed.
    ASSERT_TRUE(WaitFor([&] { return owner->tipRequests == 1; }));
    RunEvents();
    EXPECT_FALSE(Tip().isVisible());
    owner->tipResult = 1;
    owner->tipText.clear();
    // Another cell is needed here, since moving within the same one asks nothing again.
    Hover(1, 1);
    ASSERT_TRUE(WaitFor([&] { return owner->tipRequests == 2; }));
    RunEvents();
    EXPECT_FALSE(Tip().isVisible());
}

TEST_F(ListTest, RowHeadingListAsksTheSameOwner) {
    Fill(2, 2);
    owner->tipText = "heading tip";
    Show();
    MoveTo(table->RowHeaderList()->viewport(), QPoint(20, 10));
    ASSERT_TRUE(WaitFor([&] { return owner->tipRequests == 1; }));
}

TEST_F(ListTest, LongHeadingEndsInAnEllipsis) {
    Fill(2, 2, 60);
    table->SetColumnHeading(0, "Entry delay of the area in seconds");
    table->UpdateLayout();
    Show();
    QWidget* header = table->DataList()->GetHeaderCtrl();
    const QImage shot = header->grab().toImage();
    SavePictureImage(shot, QStringLiteral("list_header_ellipsis"));
    // The text stays inside its column, between the margins.
    const CRect col = table->DataList()->GetHeaderCtrl()->GetItemRect(0);
    // Finds the rightmost dark pixel, looking up to 10 pixels past the column so that text running
    // over its edge is noticed. The start value of -1 makes the first check fail if nothing was
    // drawn.
    int inkRight = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 80 && x < col.right + 10)
                inkRight = std::max(inkRight, x);
    EXPECT_GT(inkRight, col.left);
    EXPECT_LT(inkRight, col.right);
}

TEST_F(ListTest, HebrewTipIsDrawnRightToLeft) {
    UseInterfaceLanguage(2);
    // SetUp built the owner and table before the language changed, so both are made anew. The new
    // owner has no onTip hook until it is set again below.
    owner.reset();
    owner = std::make_unique<RecordingOwner>();
    table = new CSmartTable;
    table->Create(1050, owner.get(), CRect(10, 10, 610, 400), TRUE);
    owner->onTip = [this] { table->DataList()->m_tip.m_tipText = owner->tipText; };
    Fill(2, 2);
    table->SetCellText(0, 0, "x");
    // "Zone 12" in Hebrew letters and a number.
    owner->tipText = QByteArray("\xE0\xE6\xE5\xF8 12");
    Show();
    Hover(0, 0);
    ASSERT_TRUE(WaitFor([&] { return Tip().isVisible(); }));
    ASSERT_TRUE(Tip().IsRightToLeft());
    const QImage shot = Tip().grab().toImage();
    SavePictureImage(shot, QStringLiteral("list_tip_hebrew"));
    // The scan leaves out 2 pixels on each side so that the tip's frame is not taken for text.
    int inkRight = -1;
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                inkRight = std::max(inkRight, x);
    // Right-aligned 2 pixels inside the tip's client area (1-pixel frame).
    const int clientRight = shot.width() - 1;
    // The last letter may end a little short of its margin, so a small range is accepted: in a
    // picture 100 wide, clientRight is 99 and the ink must end between 93 and 97.
    EXPECT_LE(inkRight, clientRight - 2);
    EXPECT_GE(inkRight, clientRight - 6);
}

}  // namespace
