// The side-bar menu used by clicks and keys: groups expanding row by row, the chosen item
// reported to the owner, input dropped during an animation.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/sidebarmenuctrl.h"
#include "orvanta/controls/tests/controltest.h"
#include "orvanta/controls/waitwithmessages.h"
#include "orvanta/tests/testsupport.h"

namespace {

// Fills a side-bar menu with groups and items, works it with clicks, keys and direct calls, and
// checks which rows are present and which selections its owner was told of. Rows are numbered over
// everything on show, so an item's row depends on which group is expanded. Expanding a visible
// menu handles events while it animates and returns when it has finished; the timers in these
// tests use that to act in the middle of it. The owner keeps its notices in order for the whole
// test, so an expected list includes the selection made by the first expansion.
constexpr int kLongText = 139;  // "User %2 can allow access to installer mode", 42 characters

class SideBarTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Make();
    }
    void TearDown() override {
        // The windows go before the base class takes down what it set up.
        owner.reset();
        ProgramTest::TearDown();
    }
    // The owner is the menu's parent and deletes it. Calling this again needs the old owner reset
    // first if nothing of the old menu is to be in use.
    void Make() {
        owner = std::make_unique<RecordingOwner>();
        bar = new CSideBarMenuCtrl(owner.get());
        bar->setGeometry(0, 0, 220, 400);
    }
    // Groups of the given item counts; texts 0, 1, 2... as names.
    void Groups(std::initializer_list<int> items) {
        // One counter runs through groups and items alike: {3, 2} gives group 0 text 0 and its
        // items 1 to 3, then group 1 text 4 and its items 5 and 6.
        int text = 0;
        int g = 0;
        for (int n : items) {
            bar->AddGroup(text++, g % 11);
            for (int i = 0; i < n; ++i) bar->AddItem(g, text++, nullptr);
            ++g;
        }
    }
    void Show() {
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
        RunEvents();
    }
    // Other notices are skipped, and the order in which the selections arrived is kept.
    std::vector<uintptr_t> Selections() const {
        std::vector<uintptr_t> ids;
        for (const Notice& n : owner->notices)
            if (n.code == SBN_ITEMSELECTED)
                ids.push_back(n.idFrom);
        return ids;
    }
    // The row is looked up at the moment of the click, so it must be counted with the group
    // expanded just then.
    void ClickRow(int row) {
        CRect r;
        ASSERT_TRUE(bar->GetItemRect(row, &r));
        ClickAt(bar->viewport(), QPoint(80, (r.top + r.bottom) / 2));
    }
    void Key(Qt::Key key) { KeyTo(bar, key); }
    // The group stands above the lower 16 bits and the item in them, so group 2, item 1 is
    // 0x20001.
    static uintptr_t Id(int group, int item) { return uintptr_t(group) << 16 | uintptr_t(item); }

    std::unique_ptr<RecordingOwner> owner;
    CSideBarMenuCtrl* bar = nullptr;
};

TEST_F(SideBarTest, LimitsOfGroupsAndItems) {
    for (int g = 0; g < 20; ++g) EXPECT_TRUE(bar->AddGroup(0, 0)) << g;
    EXPECT_FALSE(bar->AddGroup(0, 0));
    // The limit of 30 items holds for one group, and that of 20 groups for the menu, which makes
    // 19 the last valid group index.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(bar->AddItem(1, 1, nullptr)) << i;
    EXPECT_FALSE(bar->AddItem(1, 1, nullptr));
    EXPECT_FALSE(bar->AddItem(20, 1, nullptr));
    EXPECT_FALSE(bar->AddItem(-1, 1, nullptr));
}

TEST_F(SideBarTest, AddItemForAMissingGroupFails) {
    Groups({1, 1, 1});
    EXPECT_FALSE(bar->AddItem(5, 0, nullptr));
}

TEST_F(SideBarTest, LongNamesAreCut) {
    bar->AddGroup(kLongText, 0);
    bar->AddItem(0, kLongText, nullptr);
    // A group's name keeps 31 of the 42 characters, an item's only 29, so the two are cut at
    // different places.
    EXPECT_EQ(std::strlen(bar->GetGroup(0).name), 31u);
    EXPECT_STREQ(bar->GetGroup(0).items[0].name, "User %2 can allow access to i");
}

TEST_F(SideBarTest, ExpandOnAFreshMenuSelectsTheFirstItem) {
    Groups({3, 2});
    Show();
    bar->ExpandGroup(0);
    // Two group rows and three items. Row 0 is the group itself, which puts its first item on row
    // 1.
    EXPECT_EQ(bar->GetCount(), 2 + 3);
    EXPECT_EQ(bar->GetSelectedRow(), 1);
    EXPECT_EQ(Selections(), std::vector<uintptr_t>{Id(0, 0)});
    SavePicture(owner.get(), QStringLiteral("sidebar_expanded"));
}

TEST_F(SideBarTest, InvisibleMenuAnnouncesNothing) {
    Groups({2});
    bar->ExpandGroup(0);
    // The menu was never shown: the selection moves as usual, but the owner hears nothing of it.
    EXPECT_EQ(bar->GetSelectedRow(), 1);
    EXPECT_TRUE(Selections().empty());
}

TEST_F(SideBarTest, ClickOnAnItemAnnouncesIt) {
    Groups({3, 2});
    Show();
    bar->ExpandGroup(0);
    // With group 0 expanded an item's row is its index plus one, so row 3 is item 2.
    ClickRow(3);
    EXPECT_EQ(Selections(), (std::vector<uintptr_t>{Id(0, 0), Id(0, 2)}));
    EXPECT_EQ(bar->GetSelectedRow(), 3);
}

TEST_F(SideBarTest, ClickOnTheExpandedGroupSelectsItsFirstItemAgain) {
    Groups({3, 2});
    Show();
    bar->ExpandGroup(0);
    ClickRow(2);
    // The group is already open, so the click starts no animation and goes back to the first item,
    // which is announced a second time.
    ClickRow(0);
    EXPECT_FALSE(bar->IsExpanding());
    EXPECT_EQ(bar->GetCount(), 5) << "no rows went or came";
    EXPECT_EQ(Selections(), (std::vector<uintptr_t>{Id(0, 0), Id(0, 1), Id(0, 0)}));
}

TEST_F(SideBarTest, ClickOnAnotherGroupExpandsIt) {
    Groups({3, 2, 4});
    Show();
    bar->ExpandGroup(0);
    ClickRow(4);  // group 1's row, after group 0's three items
    EXPECT_EQ(bar->GetExpandedGroup(), 1);
    EXPECT_EQ(bar->GetCount(), 3 + 2);
    // The rows are now group 0, group 1, group 1's two items and group 2, so row 2 is the first
    // item of the new group.
    EXPECT_EQ(bar->GetItemData(2), 1u);
    EXPECT_EQ(Selections(), (std::vector<uintptr_t>{Id(0, 0), Id(1, 0)}));
    SavePicture(owner.get(), QStringLiteral("sidebar_second_group"));
}

TEST_F(SideBarTest, UpFromTheFirstItemGoesToThePreviousGroupsLast) {
    Groups({2, 3, 2});
    Show();
    bar->ExpandGroup(2);
    // Three group rows come first because the last group is the open one, so its first item is on
    // row 3.
    ASSERT_EQ(bar->GetCurSel(), 3);
    Key(Qt::Key_Up);
    EXPECT_EQ(bar->GetExpandedGroup(), 1);
    EXPECT_EQ(Selections().back(), Id(1, 2));
    // Group 1 is on row 1 and its third item three rows further down.
    EXPECT_EQ(bar->GetCurSel(), 1 + 3);
}

TEST_F(SideBarTest, UpFromTheFirstItemOfTheFirstGroupDoesNothing) {
    Groups({2, 3});
    Show();
    bar->ExpandGroup(0);
    Key(Qt::Key_Up);
    EXPECT_EQ(bar->GetExpandedGroup(), 0);
    EXPECT_EQ(bar->GetCurSel(), 1);
    EXPECT_EQ(Selections().size(), 1u);
}

TEST_F(SideBarTest, DownFromTheLastItemExpandsTheNextGroup) {
    Groups({2, 3});
    Show();
    bar->ExpandGroup(0);
    // The first press moves to the group's second and last item, the second one leaves the group.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(bar->GetExpandedGroup(), 1);
    EXPECT_EQ(Selections(), (std::vector<uintptr_t>{Id(0, 0), Id(0, 1), Id(1, 0)}));
}

TEST_F(SideBarTest, GroupWithoutItemsMovesOnToTheNext) {
    Groups({2, 0, 3});
    Show();
    // Group 1 has nothing to select, so the expansion carries on to group 2, and only that group's
    // first item is announced.
    bar->ExpandGroup(1);
    EXPECT_EQ(bar->GetExpandedGroup(), 2);
    EXPECT_EQ(Selections(), std::vector<uintptr_t>{Id(2, 0)});
}

TEST_F(SideBarTest, SelectItemSelectsWithoutAnnouncingIt) {
    Groups({2, 4});
    Show();
    // Group 1 is still closed, so it is expanded first, and that announces its item 0. The move on
    // to item 3 is silent. Its row is 5: two group rows, then three items before it.
    bar->SelectItem(1, 3);
    EXPECT_EQ(bar->GetSelectedRow(), 1 + 1 + 3);
    EXPECT_EQ(bar->GetCurSel(), 5);
    EXPECT_EQ(Selections(), std::vector<uintptr_t>{Id(1, 0)}) << "only the expansion's";
}

TEST_F(SideBarTest, RowsAppearOneByOne) {
    Groups({5, 6});
    Show();
    bar->ExpandGroup(0);
    std::vector<int> counts;
    int shot = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (counts.empty() || counts.back() != bar->GetCount()) {
            counts.push_back(bar->GetCount());
            // If the first sample still finds all 7 rows, the counts run 7, 6, 5, 4, 3, 2, 3, so
            // the seventh picture has one row of the new group in it.
            if (shot++ == 6)
                SavePicture(owner.get(), QStringLiteral("sidebar_animation"));
        }
    });
    // The samples must come faster than the rows change: a step missed between two of them would
    // look like a jump of two rows.
    watch.start(2);
    ClickRow(6);  // group 1's row
    watch.stop();
    // Group 0's five rows go one by one, then group 1's six come one by one.
    ASSERT_FALSE(counts.empty());
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_EQ(std::abs(counts[i] - counts[i - 1]), 1) << i;
    // Two is the number of group rows alone, so the old items are all gone before the first new
    // one appears.
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 2);
    EXPECT_EQ(bar->GetCount(), 2 + 6);
}

TEST_F(SideBarTest, ClickDuringAnExpansionIsLost) {
    Groups({3, 3, 3});
    Show();
    bar->ExpandGroup(0);
    bool clicked = false;
    QTimer::singleShot(30, [&] {
        // This records that the animation was still running; without it the test would also pass
        // if the input came too late to matter.
        clicked = bar->IsExpanding();
        CRect r;
        bar->GetItemRect(0, &r);
        QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, QPoint(80, r.top + 5));
        QTest::keyClick(bar, Qt::Key_Down);
    });
    bar->ExpandGroup(2);
    ASSERT_TRUE(clicked) << "the click came during the animation";
    // Input that had only been put off, not dropped, would get its chance here to change the group
    // or the selection.
    RunEvents();
    EXPECT_EQ(bar->GetExpandedGroup(), 2);
    EXPECT_EQ(Selections(), (std::vector<uintptr_t>{Id(0, 0), Id(2, 0)}));
}

TEST_F(SideBarTest, ExpansionAskedForDuringAnotherRunsAfterIt) {
    Groups({3, 3, 3});
    Show();
    bar->ExpandGroup(0);
    // The inner request comes while group 2 is expanding. It waits its turn, so group 2's item is
    // announced before group 1's, and both are done when the outer call returns.
    QTimer::singleShot(20, [&] { bar->ExpandGroup(1); });
    bar->ExpandGroup(2);
    EXPECT_EQ(bar->GetExpandedGroup(), 1);
    EXPECT_EQ(Selections(), (std::vector<uintptr_t>{Id(0, 0), Id(2, 0), Id(1, 0)}));
}

TEST_F(SideBarTest, MenuDeletedDuringAnExpansionEndsIt) {
    Groups({3, 3});
    Show();
    QTimer::singleShot(30, [&] { delete bar; });
    // The guarded pointer turns null when the menu is destroyed, while bar itself is left dangling
    // and must not be used after the call. The owner drops a deleted child from its list, so it is
    // not deleted twice.
    QPointer<CSideBarMenuCtrl> guard(bar);
    bar->ExpandGroup(1);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(Selections().empty());
}

TEST_F(SideBarTest, WaitDropsKeysAndClicksButRunsPostedWork) {
    Groups({1});
    Show();
    bool ran = false;
    int keys = 0;
    // The filter sees key presses that reach the menu before the menu handles them, and returns
    // false to let them through.
    struct Counter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &keys;
    bar->installEventFilter(&counter);
    // Five milliseconds falls well inside the wait of 40, so both the key and the posted call
    // arrive while it is running.
    QTimer::singleShot(5, [&] {
        QTest::keyClick(bar, Qt::Key_Down);
        PostCall(bar, [&] { ran = true; });
    });
    WaitWithMessages(40);
    EXPECT_TRUE(ran);
    EXPECT_EQ(keys, 0);
    QTest::keyClick(bar, Qt::Key_Down);
    EXPECT_EQ(keys, 1) << "after the wait keys arrive again";
}

// Reached with Tab, the menu shows where the keys are: its current row wears the style's focus
// frame, which follows the keys from row to row and goes with the focus.
TEST_F(SideBarTest, WithTheKeysOnItTheCurrentRowWearsTheFocusFrame) {
    owner->resize(220, 440);
    auto* before = new QLineEdit(owner.get());
    before->setGeometry(0, 410, 220, 24);
    // The edit line stands just before the menu in the tab order, so Tab moves the keys onto the
    // menu and Shift+Tab takes them back.
    QWidget::setTabOrder(before, bar);
    Groups({3, 2});
    Show();
    bar->ExpandGroup(0);
    RunEvents();
    owner->activateWindow();
    // Keyboard focus only goes to a widget of the active window, so the test can't go on before
    // this window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    before->setFocus();
    // The pixels of the line just inside a row's top edge, where the frame runs, that differ
    // from a picture of the menu.
    const auto frameChanges = [&](int row, const QImage& from) {
        bar->viewport()->repaint();
        const QImage now = bar->viewport()->grab().toImage();
        CRect r;
        EXPECT_TRUE(bar->GetItemRect(row, &r));
        int changed = 0;
        // Each pixel that differs adds one. The outermost column on either side is left out.
        for (int x = r.left + 1; x < r.right - 1; ++x)
            changed += now.pixel(x, r.top + 1) != from.pixel(x, r.top + 1);
        return changed;
    };
    const auto shotWithoutFocus = [&] {
        bar->viewport()->repaint();
        return bar->viewport()->grab().toImage();
    };
    // Each round begins with the focus on the edit line and the menu's current row equal to row,
    // and its last key presses restore that for the next one. Three items are open, so row + 1 is
    // still an item in the second round.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        ASSERT_EQ(bar->GetCurSel(), row);
        const QImage without = shotWithoutFocus();
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        ASSERT_TRUE(bar->hasFocus());
        // The line is at most 218 pixels long, and more than 100 changes are asked for, not all of
        // them, since a frame may be dotted.
        EXPECT_GT(frameChanges(row, without), 100);
        EXPECT_EQ(frameChanges(row + 1, without), 0);
        SavePictureImage(bar->viewport()->grab().toImage(),
                         QStringLiteral("sidebar_keys_row%1").arg(row));
        ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
        EXPECT_EQ(frameChanges(row, without), 0) << "the frame goes with the focus";
        // The next row, by the keys.
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        ASSERT_TRUE(PressKey(Qt::Key_Down));
        RunEvents();
        ASSERT_TRUE(PressKey(Qt::Key_Tab, Qt::ShiftModifier));
    }
}

TEST_F(SideBarTest, EveryRowShowsThePictureToItsRightEdge) {
    // As wide as the editor's side bar: each row takes its part of the background picture, so
    // the picture must be as wide as the rows.
    bar->setGeometry(0, 0, 250, 400);
    Groups({3, 2});
    Show();
    bar->ExpandGroup(0);
    RunEvents();
    const QImage shot = bar->viewport()->grab().toImage();
    SavePictureImage(shot, QStringLiteral("sidebar_full_width"));
    for (int row = 0; row < 5; ++row) {  // the first group, its three items, the second group
        CRect r;
        ASSERT_TRUE(bar->GetItemRect(row, &r));
        const int y = (r.top + r.bottom) / 2;
        // The last twelve columns are read; the mask takes off the alpha byte, so that only a
        // pixel with no colour at all counts as black.
        for (int x = shot.width() - 12; x < shot.width(); ++x)
            EXPECT_NE(shot.pixel(x, y) & 0xFFFFFF, 0u) << "row " << row << ", x " << x;
    }
}

TEST_F(SideBarTest, HebrewNamesAreDrawnRightToLeftFrom45) {
    // The menu made during set-up belongs to the first language, so it is thrown away and a new
    // one is made after the switch.
    UseInterfaceLanguage(2);
    owner.reset();
    Make();
    Groups({2});
    Show();
    bar->ExpandGroup(0);
    RunEvents();
    const QImage shot = bar->viewport()->grab().toImage();
    SavePictureImage(shot, QStringLiteral("sidebar_hebrew"));
    // The second item's name is white on the picture; its first ink lies at x = 45 or just
    // after. Its words stand in reverse order: spaces flow with the right-to-left letters.
    CRect r;
    bar->GetItemRect(2, &r);
    // Starting from the full width means that a row without any ink fails the upper limit below.
    int inkLeft = shot.width();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 200)
                inkLeft = std::min(inkLeft, x);
    // The few pixels of slack allow for the blank space a glyph can have on its left.
    EXPECT_GE(inkLeft, 45);
    EXPECT_LE(inkLeft, 48);
}

}  // namespace
