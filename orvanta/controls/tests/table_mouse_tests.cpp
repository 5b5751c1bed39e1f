// The table's check boxes, radio cells, push buttons and the check-box rows' menu, used with
// the mouse; and what reaches the owner when the page changes under pending work.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/tests/tablefixture.h"

namespace {

// Columns the button cells' callback was called with.
std::vector<int>& Fired() {
    // A local static gives OnButton, a plain function that can capture nothing, and the tests one
    // shared list. It outlives each test, so SetUp has to empty it or columns fired in one test
    // would count in the next.
    static std::vector<int> columns;
    return columns;
}

void OnButton(int column) {
    Fired().push_back(column);
}

// A button cell takes the address of the function itself as its value, where a check box takes the
// address of a variable holding its state.
const void* ButtonValue() {
    return reinterpret_cast<const void*>(&OnButton);
}

BYTE CheckOf(CSmartTable* table, int row, int col) {
    // Starts at 0xFF, so a GetCellValue that writes nothing cannot pass for a clear box (0) or a
    // ticked one (1).
    BYTE state = 0xFF;
    table->GetCellValue(row, col, &state, 1);
    return state;
}

// A button cell keeps its pressed state in the check state, which GetValue does not copy.
BYTE PressedState(CSmartTable* table, int row, int col) {
    return table->GetCell(row, col)->GetCheck();
}

class TableMouse : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Fired().clear();
    }
    // Puts check boxes in the row from column 0 on, one for each state: Boxes(1, {1, 0, 0}) ticks
    // column 0 of row 1 and leaves columns 1 and 2 clear. Columns past the list are not touched.
    // The pointer given to SetCell is to the loop's own copy and is good only during that call.
    void Boxes(int row, std::initializer_list<BYTE> states) {
        int col = 0;
        for (BYTE s : states) table->SetCell(row, col++, SCK_CHECK, "", &s);
    }
};

TEST_F(TableMouse, ClickFlipsACheckBoxOnce) {
    Fill(2, 3);
    Boxes(1, {0, 0, 0});
    Show();
    ClickCell(1, 1);
    EXPECT_EQ(CheckOf(table, 1, 1), 1);
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED), (std::vector<Notice>{{STN_CELLCHANGED, 1050, 1, 1}}));
}

// The state goes 0, 1, 0 and ends where it began, so only the two notices prove that both presses
// counted.
TEST_F(TableMouse, DoubleClickFlipsItTwice) {
    Fill(2, 3);
    Boxes(1, {0, 0, 0});
    Show();
    DoubleClickCell(1, 2);
    EXPECT_EQ(PressedState(table, 1, 2), 0);
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED),
              (std::vector<Notice>{{STN_CELLCHANGED, 1050, 1, 2}, {STN_CELLCHANGED, 1050, 1, 2}}));
}

// Both clicks happen before the first post is handled: each notice names its own box.
TEST_F(TableMouse, TwoBoxesClickedBeforeEventsRun) {
    Fill(1, 3);
    Boxes(0, {0, 0, 0});
    Show();
    // QTest::mouseClick hands over the press and the release without running the queue, so both
    // notices are still waiting when the owner's list is checked below.
    QTest::mouseClick(Data(), Qt::LeftButton, {}, CellPoint(0, 0));
    QTest::mouseClick(Data(), Qt::LeftButton, {}, CellPoint(0, 2));
    EXPECT_TRUE(owner->notices.empty()) << "posted, not sent";
    RunEvents();
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED),
              (std::vector<Notice>{{STN_CELLCHANGED, 1050, 0, 0}, {STN_CELLCHANGED, 1050, 0, 2}}));
}

TEST_F(TableMouse, RadioSelectsOneCellOfItsColumn) {
    Fill(4, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            // Row 0 starts selected in both columns: the click at (2, 0) then has a selection to
            // take away in column 0 and one to leave alone in column 1.
            const BYTE on = r == 0;
            table->SetCell(r, c, SCK_RADIO, "", &on);
        }
    const BYTE ticked = 1;
    table->SetCell(3, 0, SCK_CHECK, "", &ticked);
    Show();
    ClickCell(2, 0);
    EXPECT_EQ(CheckOf(table, 0, 0), 0);
    EXPECT_EQ(CheckOf(table, 1, 0), 0);
    EXPECT_EQ(CheckOf(table, 2, 0), 1);
    EXPECT_EQ(CheckOf(table, 0, 1), 1) << "another column is left alone";
    EXPECT_EQ(CheckOf(table, 3, 0), 1) << "a check box of the column keeps its tick";
    // Only the cell that was switched on is reported; (0, 0), switched off by the same click,
    // sends no notice of its own.
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED), (std::vector<Notice>{{STN_CELLCHANGED, 1050, 2, 0}}));
    Picture("table_radio");
}

TEST_F(TableMouse, ButtonFiresWhenReleasedOnIt) {
    Fill(2, 3, 120);
    table->SetCell(1, 2, SCK_BUTTON, "Learn", ButtonValue());
    Show();
    QTest::mousePress(Data(), Qt::LeftButton, {}, CellPoint(1, 2));
    RunEvents();
    // The row is in the high 16 bits and the column in the low ones, so (1, 2) gives 65536 + 2 =
    // 65538. With no button held the value is -1.
    EXPECT_EQ(table->PressedButton(), 1 << 16 | 2);
    EXPECT_EQ(PressedState(table, 1, 2), 1) << "drawn pressed";
    Picture("table_button_pressed");
    QTest::mouseRelease(Data(), Qt::LeftButton, {}, CellPoint(1, 2));
    EXPECT_TRUE(Fired().empty()) << "the callback is queued";
    RunEvents();
    EXPECT_EQ(Fired(), std::vector<int>{2});
    EXPECT_EQ(table->PressedButton(), -1);
    EXPECT_EQ(PressedState(table, 1, 2), 0);
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED), (std::vector<Notice>{{STN_CELLCHANGED, 1050, 1, 2}}));
}

TEST_F(TableMouse, ButtonDraggedOffFiresNothing) {
    Fill(2, 3, 120);
    table->SetCell(1, 1, SCK_BUTTON, "Learn", ButtonValue());
    table->SetCellText(0, 1, "above");
    Show();
    QTest::mousePress(Data(), Qt::LeftButton, {}, CellPoint(1, 1));
    RunEvents();
    // In a Qt move event no button caused the event, hence NoButton, while the held one is in the
    // set of buttons. Without LeftButton there the move would not be a drag. The target is the
    // cell straight above, so only the row differs from the pressed button.
    QMouseEvent move(QEvent::MouseMove, CellPoint(0, 1), Data()->mapToGlobal(CellPoint(0, 1)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(Data(), &move);
    RunEvents();
    EXPECT_EQ(table->PressedButton(), -1);
    EXPECT_EQ(PressedState(table, 1, 1), 0) << "shown up again";
    QTest::mouseRelease(Data(), Qt::LeftButton, {}, CellPoint(0, 1));
    RunEvents();
    EXPECT_TRUE(Fired().empty());
    EXPECT_TRUE(NoticesOf(STN_CELLCHANGED).empty());
}

TEST_F(TableMouse, SpaceOnAButtonPressesAndFiresIt) {
    Fill(1, 2, 120);
    table->SetCell(0, 0, SCK_BUTTON, "Send", ButtonValue());
    Show();
    // No cell is selected first: the focus cell is (0, 0) after filling, which is where the button
    // was put. Press and release are sent apart so that the pressed state can be seen between
    // them.
    table->SetFocus();
    QTest::keyPress(table->DataList(), Qt::Key_Space);
    RunEvents();
    EXPECT_EQ(PressedState(table, 0, 0), 1);
    QTest::keyRelease(table->DataList(), Qt::Key_Space);
    RunEvents();
    EXPECT_EQ(Fired(), std::vector<int>{0});
    EXPECT_EQ(PressedState(table, 0, 0), 0);
}

// Runs the action on the menu as soon as it is shown.
void WhenMenuShown(const std::function<void(QMenu*)>& action) {
    // Call this before the click that brings up the menu. The action is captured by copy because
    // the caller's temporary std::function is gone by the time the menu shows; locals the action
    // refers to must still be alive then.
    WhenShown([] { return FindShown<QMenu>(); },
              [action](QWidget* w) { action(static_cast<QMenu*>(w)); });
}

// The index counts the menu's actions from the top: 0 is "Check all" and 1 is "Uncheck all". It
// must exist, since at() does not accept one out of range.
void ClickMenuItem(QMenu* menu, int index) {
    const QRect r = menu->actionGeometry(menu->actions().at(index));
    QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
}

TEST_F(TableMouse, CheckAllTicksTheClearBoxesOfTheRow) {
    Fill(3, 4);
    Boxes(1, {1, 0, 0});
    table->SetCellText(1, 3, "text");
    Show();
    QStringList titles;
    WhenMenuShown([&](QMenu* menu) {
        for (QAction* a : menu->actions()) titles << a->text();
        SavePicture(menu, QStringLiteral("table_check_menu"));
        ClickMenuItem(menu, 0);
    });
    // The click lands on the text cell, yet the menu works on the boxes of the whole row. Of the
    // states {1, 0, 0} only columns 1 and 2 change, so column 0 gets no notice.
    ClickCell(1, 3, Qt::RightButton);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Check all"), QStringLiteral("Uncheck all")}));
    EXPECT_EQ(CheckOf(table, 1, 1), 1);
    EXPECT_EQ(CheckOf(table, 1, 2), 1);
    // Sent at once, one for each box that changed.
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED),
              (std::vector<Notice>{{STN_CELLCHANGED, 1050, 1, 1}, {STN_CELLCHANGED, 1050, 1, 2}}));
}

TEST_F(TableMouse, CheckAllOnATickedRowSendsNothing) {
    Fill(2, 3);
    Boxes(0, {1, 1, 1});
    Show();
    WhenMenuShown([](QMenu* menu) { ClickMenuItem(menu, 0); });
    ClickCell(0, 2, Qt::RightButton);
    // Lets a posted notice arrive as well; without this the empty list would only prove that none
    // was sent directly.
    RunEvents();
    EXPECT_TRUE(owner->notices.empty());
}

TEST_F(TableMouse, UncheckAllClearsTheTickedBoxes) {
    Fill(2, 3);
    Boxes(0, {1, 0, 1});
    Show();
    WhenMenuShown([](QMenu* menu) { ClickMenuItem(menu, 1); });
    ClickCell(0, 0, Qt::RightButton);
    EXPECT_EQ(CheckOf(table, 0, 0), 0);
    EXPECT_EQ(CheckOf(table, 0, 2), 0);
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED),
              (std::vector<Notice>{{STN_CELLCHANGED, 1050, 0, 0}, {STN_CELLCHANGED, 1050, 0, 2}}));
}

TEST_F(TableMouse, NoMenuUnlessTheFirstTwoCellsAreBoxes) {
    Fill(2, 3);
    // One box in column 0 followed by text in column 1 is the nearest miss: a single leading box
    // must not bring up the menu.
    Boxes(0, {1});
    table->SetCellText(0, 1, "text");
    table->SetCellText(0, 2, "text");
    Show();
    bool shown = false;
    WhenMenuShown([&](QMenu* menu) {
        shown = true;
        menu->close();
    });
    ClickCell(0, 2, Qt::RightButton);
    RunEvents();
    EXPECT_FALSE(shown);
    // The wait set above is still pending because no menu came. Dropping it here also keeps its
    // action, which refers to the local shown, from running in a later test.
    EXPECT_EQ(DropPendingWaits(), 1);
    int row = -1, col = -1;
    table->GetFocusCell(&row, &col);
    EXPECT_EQ(col, 2) << "the right click still selects the cell";
}

TEST_F(TableMouse, DeleteAllDropsAPendingPost) {
    Fill(2, 2);
    Boxes(1, {0, 0});
    Show();
    QTest::mouseClick(Data(), Qt::LeftButton, {}, CellPoint(1, 1));
    // The owner shows another page before the post arrives.
    table->DeleteAll();
    // The new page has the same size and again a box at (1, 1), so a post left over from the old
    // page would find a cell to report.
    Fill(2, 2);
    Boxes(1, {0, 0});
    RunEvents();
    EXPECT_TRUE(owner->notices.empty());
    EXPECT_EQ(CheckOf(table, 1, 1), 0);
}

TEST_F(TableMouse, DeleteAllClosesAnOpenEditorUnstored) {
    Fill(2, 2);
    table->SetCellText(1, 1, "old page");
    Show();
    DoubleClickCell(1, 1);
    auto* edit = qobject_cast<QLineEdit*>(table->ActiveEditor());
    ASSERT_NE(edit, nullptr);
    // The text is typed but not confirmed with Enter, so DeleteAll meets an editor whose content
    // differs from its cell.
    TypeTo(edit, QStringLiteral("typed"));
    table->DeleteAll();
    Fill(2, 2);
    table->SetCellText(0, 0, "new page");
    RunEvents();
    EXPECT_FALSE(table->IsEditing());
    owner->onEnter();  // Enter on the new page opens nothing of the old one
    RunEvents();
    EXPECT_EQ(table->GetCellText(0, 0), "new page");
    EXPECT_TRUE(owner->notices.empty());
}

// The notice shares the owner's event queue with the owner's own calls and keeps its place in it:
// 1 is posted before the click, 2 is recorded when the notice arrives, 3 is posted after. A notice
// sent directly would give 2, 1, 3.
TEST_F(TableMouse, PostedNoticeIsDeliveredBehindTheOwnersOwnPosts) {
    Fill(1, 2);
    Boxes(0, {0, 0});
    Show();
    std::vector<int> order;
    owner->onNotice = [&](const Notice&) { order.push_back(2); };
    PostCall(owner.get(), [&] { order.push_back(1); });
    QTest::mouseClick(Data(), Qt::LeftButton, {}, CellPoint(0, 0));
    PostCall(owner.get(), [&] { order.push_back(3); });
    RunEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
