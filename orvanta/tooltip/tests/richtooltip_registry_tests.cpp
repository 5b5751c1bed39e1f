// The tool registry, the settings' clamps and the debug rows, without showing a window.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "orvanta/tooltip/richtooltip.h"

namespace {

class Registry : public ::testing::Test {
protected:
    QByteArray TextOf(QWidget* w, UINT id) {
        tagRICHTOOLTIP_INFO info;
        return tip.GetToolInfo(info, w, id) ? info.text : QByteArray("<none>");
    }
    CRichToolTip tip;
    QWidget window;
    QWidget other;
    const CRect a{0, 0, 40, 40};
    const CRect b{40, 0, 80, 40};
};

TEST_F(Registry, EqualRectangleReplacesTheWholeRecord) {
    tip.AddTool(&window, "first", &a, 1);
    // Window and rectangle together identify the record, so this call replaces the id as well as
    // the text: id 1 must stop resolving, although nobody deleted it.
    tip.AddTool(&window, "second", &a, 2);
    EXPECT_EQ(TextOf(&window, 1), "<none>");
    EXPECT_EQ(TextOf(&window, 2), "second");
    tip.DelTool(&window, 2);
    EXPECT_EQ(TextOf(&window, 2), "<none>") << "one tool was left at that place";
}

TEST_F(Registry, LookupByIdTakesTheFirstAdded) {
    tip.AddTool(&window, "first", &a, 7);
    // Ids may repeat within a window. The rectangle has to differ from the first one, or this call
    // would replace that record instead of adding another. Deleting by id then takes one record,
    // and the second becomes reachable.
    tip.AddTool(&window, "second", &b, 7);
    EXPECT_EQ(TextOf(&window, 7), "first");
    tip.DelTool(&window, 7);
    EXPECT_EQ(TextOf(&window, 7), "second");
}

TEST_F(Registry, RecordsAreCopiesAndUpdatesKeepTheRectangle) {
    tagRICHTOOLTIP_INFO info;
    info.id = 3;
    info.rect = b;
    info.text = "original";
    info.mask = TIPM_DIRECTION;
    info.direction = 34;
    tip.AddTool(&window, info);
    // The caller may reuse its struct after AddTool without reaching the stored record.
    info.text = "changed by the caller";
    EXPECT_EQ(TextOf(&window, 3), "original");
    tip.UpdateTipText("updated", &window, 3);
    tagRICHTOOLTIP_INFO out;
    ASSERT_TRUE(tip.GetToolInfo(out, &window, 3));
    EXPECT_EQ(out.text, "updated");
    EXPECT_EQ(out.rect, b);
    // Updating the text must leave the other fields alone; the direction was set to 34 before the
    // tool was added.
    EXPECT_EQ(out.direction, 34u);
    EXPECT_TRUE(tip.GetToolInfoByRect(out, &window, &b));
    EXPECT_FALSE(tip.GetToolInfoByRect(out, &window, &a));
}

TEST_F(Registry, LookupsThatFindNothingChangeNothing) {
    tip.AddTool(&window, "kept", &a, 1);
    // Each call gets one half of the key wrong: the known id under another window, then the known
    // window with an unused id.
    tip.UpdateTipText("x", &other, 1);
    tip.UpdateTipText("x", &window, 9);
    tip.DelTool(&other, 1);
    tip.DelTool(&window, 9);
    // A rectangle without a tool must match nothing; it must not act like the null rectangle,
    // which clears the window.
    tip.RemoveTool(&window, &b);
    tagRICHTOOLTIP_INFO out;
    // A marker that shows whether a failed lookup writes to its output.
    out.text = "untouched";
    EXPECT_FALSE(tip.GetToolInfo(out, &other, 1));
    EXPECT_EQ(out.text, "untouched");
    EXPECT_EQ(TextOf(&window, 1), "kept");
}

TEST_F(Registry, RemoveToolWithoutRectangleDropsEveryToolOfTheWindow) {
    tip.AddTool(&window, "one", &a, 1);
    tip.AddTool(&window, "two", &b, 2);
    // Same rectangle and id as "one", so its survival proves that removal goes by window.
    tip.AddTool(&other, "other", &a, 1);
    tip.RemoveTool(&window, nullptr);
    EXPECT_EQ(TextOf(&window, 1), "<none>");
    EXPECT_EQ(TextOf(&window, 2), "<none>");
    EXPECT_EQ(TextOf(&other, 1), "other");
    tip.RemoveAllTools();
    EXPECT_EQ(TextOf(&other, 1), "<none>");
}

TEST_F(Registry, SetToolRectMovesTheToolInsteadOfCopyingIt) {
    tip.AddTool(&window, "moving", &a, 5);
    tip.SetToolRect(&window, 5, &b);
    tagRICHTOOLTIP_INFO out;
    // A copy would still answer at the old rectangle.
    EXPECT_FALSE(tip.GetToolInfoByRect(out, &window, &a));
    ASSERT_TRUE(tip.GetToolInfoByRect(out, &window, &b));
    EXPECT_EQ(out.text, "moving");
}

TEST_F(Registry, AWindowThatDiesTakesItsToolsWithIt) {
    auto doomed = std::make_unique<QWidget>();
    QWidget* address = doomed.get();
    tip.AddTool(address, "gone", &a, 1);
    // No call to the tip follows the widget's destruction, so the registry has to drop the record
    // by itself.
    doomed.reset();
    // Only the address is used as a key; a new window there (if the allocator gives it back)
    // inherits nothing.
    EXPECT_EQ(TextOf(address, 1), "<none>");
    auto reborn = std::make_unique<QWidget>();
    EXPECT_EQ(TextOf(reborn.get(), 1), "<none>");
}

TEST_F(Registry, PictureFormsWrapTheTextInATableRow) {
    const QSize size(16, 16);
    tip.AddTool(&window, "text", 128u, &size, &a, 1);
    EXPECT_EQ(TextOf(&window, 1),
              "<table><tr><td><icon idres=128 width=16 height=16></td><td>text</td></tr></table>");
    // The extra colour before the size selects the bitmap form, which writes a bmp tag with a mask
    // instead of an icon tag.
    tip.AddTool(&window, "text", 140u, 0xFF00FFu, &size, &b, 2);
    EXPECT_EQ(TextOf(&window, 2),
              "<table><tr><td><bmp idres=140 mask=0xFF00FF width=16 height=16></td><td>text</td>"
              "</tr></table>");
}

TEST_F(Registry, AnIconIsNamedByAnIdNeverByAnAddress) {
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    tip.AddTool(&window, "with icon", icon, &a, 1);
    // Adding the same image again must yield the number it already has, so both texts carry
    // handle=2.
    tip.AddTool(&window, "same icon", icon, &b, 2);
    const QByteArray first = TextOf(&window, 1);
    EXPECT_TRUE(first.startsWith("<table><tr><td><icon handle=2></td><td>with icon</td>"))
        << first.constData();
    EXPECT_TRUE(TextOf(&window, 2).contains("<icon handle=2>"));
}

TEST(Settings, OutOfRangeValuesAreClampedOrIgnored) {
    CRichToolTip tip;
    tip.SetTransparency(40);
    // A value above the range is dropped, not cut to the limit: the earlier 40 stays.
    tip.SetTransparency(101);
    EXPECT_EQ(tip.GetTransparency(), 40);
    tip.SetSize(TIPSIZE_ANCHORHEIGHT, 20);
    tip.SetSize(9, 55);
    tip.SetSize(-1, 55);
    // An index outside the table reads as 0, so neither the write to 9 nor the read may touch a
    // neighbouring size.
    EXPECT_EQ(tip.GetSize(9), 0);
    EXPECT_EQ(tip.GetSize(TIPSIZE_ANCHORHEIGHT), 20);
    EXPECT_EQ(tip.GetSize(TIPSIZE_ROUNDX), 16);
    // Loading the other default set also overwrites sizes set by hand: the anchor height goes from
    // 20 to 0.
    tip.SetDefaultSizes(FALSE);
    EXPECT_EQ(tip.GetSize(TIPSIZE_MARGINX), 3);
    EXPECT_EQ(tip.GetSize(TIPSIZE_ANCHORHEIGHT), 0);
}

TEST(Settings, DelayTypesTwoToFiveAreStoredAndOthersIgnored) {
    CRichToolTip tip;
    EXPECT_EQ(tip.GetDelayTime(TIPDELAY_INITIAL), 500u);
    EXPECT_EQ(tip.GetDelayTime(TIPDELAY_AUTOPOP), 5000u);
    EXPECT_EQ(tip.GetDelayTime(TIPDELAY_FADEIN), 0u);
    tip.SetDelayTime(1, 77);
    tip.SetDelayTime(7, 77);
    // Each type gets its own value, 102 to 105, so two types sharing a slot would show up.
    for (UINT type = 2; type <= 5; ++type) tip.SetDelayTime(type, 100 + type);
    for (UINT type = 2; type <= 5; ++type) EXPECT_EQ(tip.GetDelayTime(type), 100 + type);
    EXPECT_EQ(tip.GetDelayTime(1), 0u);
    EXPECT_EQ(tip.GetDelayTime(7), 0u);
}

TEST(Settings, AnimationTimerRunsFromCreateAndStopsWithZero) {
    QWidget owner;
    CRichToolTip tip;
    EXPECT_FALSE(tip.IsTimerActive(260));
    ASSERT_TRUE(tip.Create(&owner, TRUE));
    EXPECT_TRUE(tip.IsTimerActive(260));
    // The delay reads 0 although the timer runs, so the getter cannot tell whether it is active.
    // Setting 0 explicitly is what stops it.
    EXPECT_EQ(tip.GetDelayTime(TIPDELAY_ANIMATION), 0u);
    tip.SetDelayTime(TIPDELAY_ANIMATION, 0);
    EXPECT_FALSE(tip.IsTimerActive(260));
    tip.SetDelayTime(TIPDELAY_ANIMATION, 40);
    EXPECT_TRUE(tip.IsTimerActive(260));
    tip.DestroyWindow();
    EXPECT_FALSE(tip.IsTimerActive(260));
}

TEST(Settings, HebrewCharsetTurnsTheDrawerRightToLeftAndBack) {
    CRichToolTip tip;
    tip.SetCharset(177);
    EXPECT_TRUE(tip.IsRightToLeft());
    // The tip hands the charset on to its drawer, which must agree with it.
    EXPECT_EQ(tip.GetDrawer().GetCharset(), 177);
    tip.SetCharset(1);
    EXPECT_FALSE(tip.IsRightToLeft());
}

TEST(Settings, CreateWithoutOwnerFailsAndLeavesNoWindow) {
    CRichToolTip tip;
    EXPECT_FALSE(tip.Create(nullptr, TRUE));
    EXPECT_FALSE(tip.IsWindowCreated());
}

TEST(DebugText, ValuesCanNeverBecomeMarkupAndLongOnesAreCut) {
    struct Case {
        const char* value;
        const char* shown;
    } cases[] = {
        {"QLabel", "QLabel"},
        {"<b>bold</b>", "?b>bold?/b>"},
        {"1234567890123456789012345", "1234567890123456789012345"},
        {"12345678901234567890123456", "123456789012345678901 ..."},
    };
    // An opening bracket becomes a question mark, which is enough to keep a value from starting a
    // tag; the closing one stays. Up to 25 characters pass whole, while 26 are cut to the first 21
    // plus " ...", which is 25 again.
    for (const Case& c : cases) {
        const QByteArray row = DebugTextRow("Title", c.value);
        EXPECT_EQ(row, QByteArray("<tr><td width=70 bgcolor=buttonface>Title</td>"
                                  "<td width=130 bgcolor=window>") +
                           c.shown + "</td></tr>")
            << c.value;
    }
}

}  // namespace
