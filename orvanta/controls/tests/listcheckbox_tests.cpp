// The report list's check boxes, full-row selection and text colours, as a drawn list shows
// them and a user ticks them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/listctrl.h"
#include "orvanta/controls/tests/controltest.h"
#include "orvanta/platform/colorref.h"

namespace {

// Builds a small two-column list inside a recording owner window and drives it with real clicks
// and key presses. Ticks, selection and focus are read back through the list's own getters, while
// colours are read from a picture of its viewport. The extended style is what switches check boxes
// and full-row selection on, so a test sets it before it asks for a box rectangle or a wide
// highlight. Events are run before pixels are read.
constexpr COLORREF kTextBackground = 0xFFE7D9;
constexpr COLORREF kText = 0x400000;

// The owner is the list's parent and deletes it, so the list is held as a plain pointer and goes
// when the owner does.
class ListCheckBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<RecordingOwner>();
        owner->resize(420, 300);
        list = new CListCtrl(owner.get());
        list->setGeometry(10, 10, 400, 260);
        list->SetHeaderHeight(0);
        list->InsertColumn(0, "", LVCFMT_LEFT, 150);
        list->InsertColumn(1, "", LVCFMT_LEFT, 150);
        for (int i = 0; i < 5; ++i) {
            list->InsertItem(i, "Item " + QByteArray::number(i));
            list->SetItemText(i, 1, "More " + QByteArray::number(i));
        }
        owner->show();
        RunEvents();
    }
    QPoint Centre(const CRect& r) const { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The point is 80 pixels from the row's left edge, which is still inside the first column of
    // 150 and far enough in to miss the check box.
    QPoint LabelPoint(int item) const {
        CRect r;
        list->GetItemRect(item, &r, LVIR_BOUNDS);
        return QPoint(r.left + 80, (r.top + r.bottom) / 2);
    }
    QColor PixelAt(const QPoint& p) const { return list->viewport()->grab().toImage().pixelColor(p); }
    std::unique_ptr<RecordingOwner> owner;
    CListCtrl* list = nullptr;
};

TEST_F(ListCheckBoxes, ItemsGetAClearBoxOnceTheStyleIsSet) {
    EXPECT_TRUE(list->GetCheckBoxRect(0).IsRectEmpty());
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    EXPECT_FALSE(list->GetCheckBoxRect(0).IsRectEmpty());
    // State image 1 is the clear box and 2 the ticked one, so a new style gives items a state and
    // not just a drawing.
    EXPECT_EQ(list->GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    EXPECT_FALSE(list->GetCheck(0));
    const int added = list->InsertItem(5, "Added");
    EXPECT_FALSE(list->GetCheck(added));
    EXPECT_TRUE(list->SetCheck(3));
    EXPECT_TRUE(list->GetCheck(3));
    EXPECT_TRUE(list->SetCheck(3, FALSE));
    EXPECT_FALSE(list->GetCheck(3));
    // Only rows 0 to 5 exist here, so an index of 99 makes both the setter and the getter return
    // false.
    EXPECT_FALSE(list->SetCheck(99));
    EXPECT_FALSE(list->GetCheck(99));
}

TEST_F(ListCheckBoxes, ClickOnTheBoxTicksAClickOnTheLabelSelects) {
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // A click on the box does two things: it ticks the item and also makes it the selected and
    // focused one.
    ClickAt(list->viewport(), Centre(list->GetCheckBoxRect(2)));
    EXPECT_TRUE(list->GetCheck(2));
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 2);
    ClickAt(list->viewport(), LabelPoint(1));
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_TRUE(list->GetCheck(2));
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    ClickAt(list->viewport(), Centre(list->GetCheckBoxRect(2)));
    EXPECT_FALSE(list->GetCheck(2));
}

TEST_F(ListCheckBoxes, SpaceTicksTheFocusedItem) {
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    // The click on the label gives item 4 the focus that Space acts on, and leaves its box clear.
    ClickAt(list->viewport(), LabelPoint(4));
    KeyTo(list, Qt::Key_Space);
    EXPECT_TRUE(list->GetCheck(4));
    KeyTo(list, Qt::Key_Space);
    EXPECT_FALSE(list->GetCheck(4));
    // Without check boxes the key ticks nothing.
    list->SetExtendedStyle(0);
    // The second Space left item 4 clear, so its state image must still be 1 after this third
    // press.
    KeyTo(list, Qt::Key_Space);
    EXPECT_EQ(list->GetItemState(4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

TEST_F(ListCheckBoxes, FullRowSelectionSpansTheRow) {
    list->SetTextBkColor(kTextBackground);
    list->SetTextColor(kText);
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect row;
    list->GetItemRect(1, &row, LVIR_BOUNDS);
    // With columns of 150 pixels, x = 260 falls in the second and x = 140 near the end of the
    // first, both beyond the short texts, so background is read and not ink.
    const QPoint secondColumn(260, (row.top + row.bottom) / 2 - 3);
    const QPoint firstColumn(140, (row.top + row.bottom) / 2 - 3);
    const QColor highlight = list->palette().highlight().color();
    RunEvents();
    EXPECT_EQ(PixelAt(firstColumn), highlight);
    EXPECT_EQ(PixelAt(secondColumn), ToQColor(kTextBackground)) << "only the first label";
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    RunEvents();
    EXPECT_EQ(PixelAt(secondColumn), highlight);
    // An item not selected stands on the text background.
    CRect other;
    list->GetItemRect(3, &other, LVIR_BOUNDS);
    EXPECT_EQ(PixelAt(QPoint(260, (other.top + other.bottom) / 2 - 3)), ToQColor(kTextBackground));
}

TEST_F(ListCheckBoxes, TextInItsColour) {
    list->SetTextBkColor(kTextBackground);
    list->SetTextColor(kText);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    list->SetCheck(0);
    RunEvents();
    const QImage image = list->viewport()->grab().toImage();
    SavePictureImage(image, QStringLiteral("list_checkboxes"));
    CRect row;
    list->GetItemRect(2, &row, LVIR_BOUNDS);
    // One pixel of exactly the text colour is enough, because smoothed letter edges blend with the
    // background. The flag ends both loops at the first match.
    bool textColour = false;
    for (int x = row.left; x < row.left + 150 && !textColour; ++x)
        for (int y = row.top; y < row.bottom && !textColour; ++y)
            textColour = image.pixelColor(x, y) == ToQColor(kText);
    EXPECT_TRUE(textColour);
    EXPECT_EQ(list->GetExtendedStyle(), LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
}

}  // namespace
