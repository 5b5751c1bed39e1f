// The identifier dialog, the pendant buttons, the function keys and the control menu: what
// they show, what OK writes, and what Esc leaves.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <vector>

#include "orvanta/config/devices/cmdsmenudlg.h"
#include "orvanta/config/devices/enteriddlg.h"
#include "orvanta/config/devices/funcbuttonsdlg.h"
#include "orvanta/config/devices/pendantbuttonsdlg.h"
#include "orvanta/config/devices/tests/devicedialogtest.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/listctrl.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace st = paneldata::stat;

// A copy, not a view: the tests take it before a dialog runs and compare it with a second one
// taken afterwards.
std::vector<uint8_t> CfgCopy() {
    return std::vector<uint8_t>(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize);
}

// Offsets of the words that differ between two images.
std::vector<uint32_t> ChangedWords(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Walks aligned 4-byte words and returns byte offsets in ascending order, so a test can
    // compare the result with a literal list. The images must have the same size, since only the
    // size of a bounds the loop.
    std::vector<uint32_t> changed;
    for (uint32_t o = 0; o + 4 <= a.size(); o += 4)
        if (paneldata::Load32(&a[o]) != paneldata::Load32(&b[o]))
            changed.push_back(o);
    return changed;
}

// ---- The identifier dialog ----

class EnterIdDialog : public DeviceDialogTest {
protected:
    // Must run before the dialog is shown: the target state decides whether the module buttons are
    // enabled.
    void Open(uint32_t target) {
        paneldata::WriteU32(paneldata::kSTAT, st::Learn_Target_State, target);
        dlg.m_prompt = QStringLiteral("Please enter the unique radio device identifier\nfor zone #5");
        dlg.m_title = QStringLiteral("Learn radio zone 5");
    }
    // Clears the box first, or the digits would be added to the initial 0. An empty text leaves
    // the box empty, which the "" case relies on. Real key events are used so that the box's own
    // filtering of characters takes part.
    void Type(const QString& text) {
        auto* edit = dlg.DlgItem<QLineEdit>(IDC_ENTER_ID_EDIT);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Constructed with the fixture, before SetUp resets the program model and before Open writes
    // the target, so the dialog has to read the target when it opens and not in its constructor.
    CEnterIdDlg dlg{nullptr};
};

struct ModuleCase {
    uint32_t target;
    bool enabled;
};

class EnterIdModules : public EnterIdDialog, public ::testing::WithParamInterface<ModuleCase> {};

// The RF module is preselected for each target. Where the buttons are enabled the test switches to
// CAN and expects module 1; elsewhere the preselection must come back as 0.
TEST_P(EnterIdModules, ButtonsEnabledForTheKeypadTargetAlone) {
    Open(GetParam().target);
    const int result = RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENTER_ID_RF_MODULE), true);
        EXPECT_EQ(dlg.GetDlgItem(IDC_ENTER_ID_RF_MODULE)->isEnabled(), GetParam().enabled);
        EXPECT_EQ(dlg.GetDlgItem(IDC_ENTER_ID_CAN_MODULE)->isEnabled(), GetParam().enabled);
        if (GetParam().enabled)
            QTest::mouseClick(dlg.GetDlgItem(IDC_ENTER_ID_CAN_MODULE), Qt::LeftButton);
        Type(QStringLiteral("4242"));
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_id, 4242u);
    EXPECT_EQ(dlg.m_module, GetParam().enabled ? 1 : 0);
}

// 66 is 64 + 2: it contains the bit of 64 yet must leave the buttons disabled, so the dialog has
// to compare the whole value and not test a bit.
INSTANTIATE_TEST_SUITE_P(Targets, EnterIdModules,
                         ::testing::Values(ModuleCase{2, false}, ModuleCase{4, false},
                                           ModuleCase{1, false}, ModuleCase{64, true},
                                           ModuleCase{66, false}));

// Covers the texts, the first focus, the refusal of 0 and the filtering of typed characters in one
// run of the dialog.
TEST_F(EnterIdDialog, ShowsItsTextsAndTheInitialIdentifier) {
    Open(64);
    dlg.m_id = 0;
    RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Learn radio zone 5"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_PROMPT), dlg.m_prompt);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_EDIT), QStringLiteral("0"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_RF_MODULE), QStringLiteral("RF Module"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_CAN_MODULE), QStringLiteral("CAN Bus Module"));
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_ENTER_ID_EDIT));
        SavePictureWithCaption(&dlg, QStringLiteral("device_enterid"));
        // Done without typing: 0 is no identifier.
        ClickButton(dlg, IDOK);
        EXPECT_TRUE(dlg.isVisible());
        // The minus, the x and the space are dropped and the 7 lands behind the 0 already there,
        // giving "07".
        QTest::keyClicks(dlg.GetDlgItem(IDC_ENTER_ID_EDIT), QStringLiteral("-x 7"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_EDIT), QStringLiteral("07"));
        PressEsc(dlg);
    });
    // The single message comes from OK on 0; neither the dropped characters nor Esc may raise
    // another.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Please enter an integer between 1 and 16777214."));
}

// The message is compared only when the number is refused, so accepted cases leave it empty.
struct IdCase {
    const char* typed;
    bool accepted;
    const char* message;
};

class EnterIdNumbers : public EnterIdDialog, public ::testing::WithParamInterface<IdCase> {};

// A refused number must stay in the box as typed, with one message shown. An accepted one is
// compared as text, which would expose a value cut to fewer bits.
TEST_P(EnterIdNumbers, CheckedInFull) {
    const IdCase& c = GetParam();
    Open(2);
    const int result = RunOpen(dlg, [&] {
        Type(QString::fromLatin1(c.typed));
        ClickButton(dlg, IDOK);
        // Still visible means OK was refused; Esc then ends the modal loop, which would otherwise
        // keep RunOpen from returning.
        if (dlg.isVisible()) {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_EDIT), QString::fromLatin1(c.typed));
            PressEsc(dlg);
        }
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    if (c.accepted) {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(QString::number(dlg.m_id), QString::fromLatin1(c.typed));
    } else {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.message));
    }
}

// The largest accepted number is 2^24 - 2, so 16777214 and 16777215 test both sides of the upper
// limit. An empty box has its own message, and the 24-digit number does not fit in 64 bits either.
INSTANTIATE_TEST_SUITE_P(
    Numbers, EnterIdNumbers,
    ::testing::Values(IdCase{"1", true, ""}, IdCase{"16777214", true, ""},
                      IdCase{"16777215", false, "Please enter an integer between 1 and 16777214."},
                      IdCase{"0", false, "Please enter an integer between 1 and 16777214."},
                      IdCase{"", false, "Please enter a positive integer."},
                      // 2^32 + 1 would wrap to 1 in a 32-bit number.
                      IdCase{"4294967297", false, "Please enter an integer between 1 and 16777214."},
                      IdCase{"123456789012345678901234", false,
                             "Please enter an integer between 1 and 16777214."}));

// ---- Pendant buttons ----

void SetPendantRow(int row, int user, uint32_t code) {
    SetCfgWord(CPendantButtonsDlg::CellOffset(row, user), code);
}
uint32_t PendantRow(int row, int user) {
    return CfgWord(CPendantButtonsDlg::CellOffset(row, user));
}

// The five codes differ so that a mixed-up row shows. The list has 34 entries for codes 0 to 33,
// and here 0 is "Not in use" and 1 is "Arm", unlike the function keys, where 0 is "Arm".
TEST_F(DeviceDialogTest, PendantShowsAndKeepsFiveCommands) {
    const uint32_t codes[5] = {1, 2, 3, 5, 0};
    for (int r = 0; r < 5; ++r) SetPendantRow(r, 2, codes[r]);
    CPendantButtonsDlg dlg(nullptr);
    dlg.m_userIndex = 2;
    dlg.m_header = QStringLiteral("Define command for buttons\nof pendant #3");
    const int result = RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pendant 3 Buttons"));
        const char* shown[5] = {"Arm", "Disarm", "Stay", "Panic", "Not in use"};
        for (int r = 0; r < 5; ++r) EXPECT_EQ(dlg.Box(r)->currentText(), QString::fromLatin1(shown[r]));
        EXPECT_EQ(dlg.Box(0)->count(), 34);
        SavePictureWithCaption(&dlg, QStringLiteral("device_pendantbuttons"));
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(PendantRow(r, 2), codes[r]);
}

// The numbered commands are consecutive codes: outputs 1 to 16 run from 18 to 33, so the test
// takes both ends, and 9 is area 4.
TEST_F(DeviceDialogTest, PendantNamesWithNumbers) {
    SetPendantRow(0, 0, 18);
    SetPendantRow(1, 0, 33);
    SetPendantRow(2, 0, 9);
    CPendantButtonsDlg dlg(nullptr);
    RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.Box(0)->currentText(), QStringLiteral("Switch output 1"));
        EXPECT_EQ(dlg.Box(1)->currentText(), QStringLiteral("Switch output 16"));
        EXPECT_EQ(dlg.Box(2)->currentText(), QStringLiteral("Arm area 4"));
        PressEsc(dlg);
    });
}

// 255 lies beyond the last code, 33. Showing it as "Not in use" must not alter the configuration
// by itself: Esc leaves 255, and only OK replaces it with 0. The first dialog is destroyed before
// the second opens on the same row.
TEST_F(DeviceDialogTest, PendantCodeOutsideTheListBecomesNotInUseOnOkOnly) {
    SetPendantRow(4, 5, 255);
    {
        CPendantButtonsDlg dlg(nullptr);
        dlg.m_userIndex = 5;
        EXPECT_EQ(RunOpen(dlg, [&] {
                      EXPECT_EQ(dlg.Box(4)->currentText(), QStringLiteral("Not in use"));
                      PressEsc(dlg);
                  }),
                  IDCANCEL);
        EXPECT_EQ(PendantRow(4, 5), 255u);
    }
    CPendantButtonsDlg dlg(nullptr);
    dlg.m_userIndex = 5;
    RunOpen(dlg, [&] { ClickButton(dlg, IDOK); });
    EXPECT_EQ(PendantRow(4, 5), 0u);
}

// Index 31 is the last user. The expected offsets lie 128 bytes apart, which is 32 users of 4
// bytes, so each row holds one word per user: 944 + 4 * 128 = 1456 for the fifth row. Row r gets
// code 20 + r, hence 24 in row 4.
TEST_F(DeviceDialogTest, PendantOfUser32ChangesItsFiveWordsOnly) {
    const std::vector<uint8_t> before = CfgCopy();
    CPendantButtonsDlg dlg(nullptr);
    dlg.m_userIndex = 31;
    RunOpen(dlg, [&] {
        for (int r = 0; r < 5; ++r) Choose(dlg.Box(r), 20 + r);
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(ChangedWords(before, CfgCopy()), (std::vector<uint32_t>{944, 1072, 1200, 1328, 1456}));
    EXPECT_EQ(PendantRow(4, 31), 24u);
}

// ---- Function keys ----

TEST_F(DeviceDialogTest, FunctionKeysOfKeypad9) {
    EXPECT_EQ(CFuncButtonsDlg::CellOffset(2, 8), 9620u);
    EXPECT_EQ(CFuncButtonsDlg::CellOffset(3, 8), 9656u);
    SetCfgWord(CFuncButtonsDlg::CellOffset(0, 8), 7);
    SetCfgWord(CFuncButtonsDlg::CellOffset(1, 8), 30);
    SetCfgWord(CFuncButtonsDlg::CellOffset(2, 8), 40);
    SetCfgWord(CFuncButtonsDlg::CellOffset(3, 8), 0xFFFFFFFF);
    // Taken after the cells are set up, so the comparison at the end sees the dialog's writes
    // alone.
    const std::vector<uint8_t> before = CfgCopy();
    CFuncButtonsDlg dlg(nullptr);
    dlg.m_keypadIndex = 8;
    dlg.m_header = QStringLiteral("Define functional buttons command\nfor keypad #9");
    const int result = RunOpen(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Functional Buttons"));
        EXPECT_EQ(dlg.Box(0)->currentText(), QStringLiteral("Chime"));
        EXPECT_EQ(dlg.Box(1)->currentText(), QStringLiteral("Switch output 16"));
        EXPECT_EQ(dlg.Box(2)->currentText(), QStringLiteral("Arm"));
        EXPECT_EQ(dlg.Box(3)->currentText(), QStringLiteral("Arm"));
        EXPECT_EQ(dlg.Box(0)->count(), 31);
        SavePictureWithCaption(&dlg, QStringLiteral("device_funcbuttons"));
        Choose(dlg.Box(0), 11);
        ClickButton(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CfgWord(9516 + 32), 11u);
    EXPECT_EQ(CfgWord(9620), 0u);
    EXPECT_EQ(CfgWord(9656), 0u);
    // 9584 is missing from the list because row 1 held a valid code, 30, and is written back
    // unchanged.
    EXPECT_EQ(ChangedWords(before, CfgCopy()), (std::vector<uint32_t>{9548, 9620, 9656}));
}

// ---- The control menu ----

class ControlMenu : public DeviceDialogTest {
protected:
    // Fills positions from 0 up and adds no end mark: a test that wants a shorter menu puts 255 in
    // codes itself. Positions beyond codes keep their value.
    void SetMenu(int keypad, std::vector<uint32_t> codes) {
        for (size_t p = 0; p < codes.size(); ++p)
            SetCfgWord(CCmdsMenuDlg::CellOffset(int(p), keypad), codes[p]);
    }
    std::vector<uint32_t> Menu(int keypad, int positions) {
        std::vector<uint32_t> codes;
        for (int p = 0; p < positions; ++p) codes.push_back(CfgWord(CCmdsMenuDlg::CellOffset(p, keypad)));
        return codes;
    }
    // Item texts are held in the list's own encoding, so they go through Decode before they are
    // compared.
    std::vector<QString> Names() const {
        std::vector<QString> names;
        for (int i = 0; i < dlg.m_list->GetItemCount(); ++i)
            names.push_back(dlg.m_list->Decode(dlg.m_list->GetItemText(i, 0)));
        return names;
    }
    int Ticked() const {
        int n = 0;
        for (int i = 0; i < dlg.m_list->GetItemCount(); ++i) n += dlg.m_list->GetCheck(i) ? 1 : 0;
        return n;
    }
    // A point 60 pixels into the row, to hit the text and not the tick box: ClickItem is meant to
    // select without changing a tick.
    QPoint ItemPoint(int item) const {
        CRect r;
        dlg.m_list->GetItemRect(item, &r, LVIR_BOUNDS);
        return QPoint(r.left + 60, (r.top + r.bottom) / 2);
    }
    QPoint BoxPoint(int item) const {
        const CRect r = dlg.m_list->GetCheckBoxRect(item);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Scrolls first, because the point is worked out from the item's current place and an item
    // outside the viewport could not be clicked.
    void ClickItem(int item) {
        dlg.m_list->EnsureVisible(item, FALSE);
        QTest::mouseClick(dlg.m_list->viewport(), Qt::LeftButton, {}, ItemPoint(item));
    }
    void ClickBox(int item) {
        dlg.m_list->EnsureVisible(item, FALSE);
        QTest::mouseClick(dlg.m_list->viewport(), Qt::LeftButton, {}, BoxPoint(item));
    }
    // Opens keypad's menu, runs act, presses OK.
    void RunAndOk(int keypad, const std::function<void()>& act) {
        dlg.m_keypadIndex = keypad;
        dlg.m_header = QStringLiteral("Define commands of control menu\nfor keypad #%1").arg(keypad + 1);
        EXPECT_EQ(RunOpen(dlg, [&] {
                      act();
                      ClickButton(dlg, IDOK);
                  }),
                  IDOK);
    }
    CCmdsMenuDlg dlg{nullptr};
};

// The menu ends at 255, so only codes 0 and 7 are ticked and come first. The remaining commands
// follow by code: 1 "Stay", 2 "Bypass", up to 30, which makes 31 items.
TEST_F(ControlMenu, MenuFirstTickedThenTheOthersInCodeOrder) {
    SetMenu(0, {0, 7, 255, 12, 13});
    RunAndOk(0, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Keypad 1 ctrl menu"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_MENU_UP), QStringLiteral("Up"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_MENU_DOWN), QStringLiteral("Down"));
        const std::vector<QString> names = Names();
        ASSERT_EQ(names.size(), 31u);
        EXPECT_EQ(names[0], QStringLiteral("Arm"));
        EXPECT_EQ(names[1], QStringLiteral("Chime"));
        EXPECT_EQ(names[2], QStringLiteral("Stay"));
        EXPECT_EQ(names[3], QStringLiteral("Bypass"));
        EXPECT_EQ(names[30], QStringLiteral("Switch output 16"));
        EXPECT_EQ(Ticked(), 2);
        EXPECT_TRUE(dlg.m_list->GetCheck(1));
        EXPECT_EQ(dlg.m_list->GetItemData(1), 7u);
        EXPECT_EQ(dlg.m_list->GetTextColor(), 0x400000u);
        EXPECT_EQ(dlg.m_list->GetTextBkColor(), 0xFFE7D9u);
        EXPECT_EQ(dlg.m_list->GetExtendedStyle(),
                  LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        ClickItem(1);
        SavePictureWithCaption(&dlg, QStringLiteral("device_cmdsmenu"));
    });
    // 12 and 13 stand behind the end mark; OK writes up to and including 255 and must leave them
    // alone.
    EXPECT_EQ(Menu(0, 5), (std::vector<uint32_t>{0, 7, 255, 12, 13}));
}

// Declared ahead because MenuCase takes the fixture in its action, while the fixture derives from
// a template over MenuCase.
class ControlMenuEdits;

// One edit of a menu. The name becomes part of the test name, so it may hold only letters and
// digits; only as many positions as after lists are compared.
struct MenuCase {
    const char* name;
    std::vector<uint32_t> before;
    std::function<void(ControlMenuEdits&)> act;
    std::vector<uint32_t> after;  // positions 0 up
};

// Makes the protected click helpers and the dialog public, since the case lambdas and Up and Down
// are not members of the fixture.
class ControlMenuEdits : public ControlMenu, public ::testing::WithParamInterface<MenuCase> {
public:
    using ControlMenu::ClickBox;
    using ControlMenu::ClickItem;
    CCmdsMenuDlg& Dialog() { return dlg; }
};

// Sets the menu, lets the case act on the open dialog, presses OK and reads the menu back.
TEST_P(ControlMenuEdits, OkWritesTheTickedInListOrder) {
    const MenuCase& c = GetParam();
    SetMenu(3, c.before);
    RunAndOk(3, [&] { c.act(*this); });
    EXPECT_EQ(Menu(3, int(c.after.size())), c.after);
}

void Up(ControlMenuEdits& t) {
    ClickButton(t.Dialog(), IDC_MENU_UP);
}
void Down(ControlMenuEdits& t) {
    ClickButton(t.Dialog(), IDC_MENU_DOWN);
}

// With a menu of 0 and 7 the list runs 0, 7, 1, 2, 3, 4, 5, 6, 8 and on, so from item 8 up the
// item number equals the code. This is why ClickBox(14) ticks code 14, which is written after 7 as
// the third ticked item.
INSTANTIATE_TEST_SUITE_P(
    Edits, ControlMenuEdits,
    ::testing::Values(
        MenuCase{"ChimeUpAboveArm", {0, 7, 255},
                 [](ControlMenuEdits& t) {
                     t.ClickItem(1);
                     Up(t);
                 },
                 {7, 0, 255}},
        MenuCase{"ArmDownBelowChime", {0, 7, 255},
                 [](ControlMenuEdits& t) {
                     t.ClickItem(0);
                     Down(t);
                 },
                 {7, 0, 255}},
        MenuCase{"VoiceMailTickedJoinsAtItsPlace", {0, 7, 255},
                 [](ControlMenuEdits& t) { t.ClickBox(14); }, {0, 7, 14, 255}},
        MenuCase{"SpaceTicksTheFocusedItem", {0, 255},
                 [](ControlMenuEdits& t) {
                     // The click gives item 2 the focus without ticking it; the space key then
                     // ticks it. With only code 0 in the menu, item 2 is code 2.
                     t.ClickItem(2);
                     QTest::keyClick(t.Dialog().m_list, Qt::Key_Space);
                 },
                 {0, 2, 255}},
        MenuCase{"EveryTickCleared", {0, 7, 255, 9},
                 [](ControlMenuEdits& t) {
                     // With nothing ticked OK writes just 255 at position 0, so the old 7, 255 and
                     // 9 stay behind it.
                     t.ClickBox(0);
                     t.ClickBox(1);
                 },
                 {255, 7, 255, 9}},
        MenuCase{"UpOnTheTopItemChangesNothing", {4, 5, 255},
                 [](ControlMenuEdits& t) {
                     t.ClickItem(0);
                     Up(t);
                 },
                 {4, 5, 255}},
        MenuCase{"DownOnTheBottomItemChangesNothing", {4, 5, 255},
                 [](ControlMenuEdits& t) {
                     t.ClickItem(30);
                     Down(t);
                     // Ticking the last item after Down shows that it did not move: code 30 is
                     // still there and joins the menu after 4 and 5.
                     t.ClickBox(30);
                 },
                 {4, 5, 30, 255}},
        MenuCase{"NotACommandFirstOpensEmpty", {40, 7, 255},
                 [](ControlMenuEdits& t) {
                     // 40 is no command and ends the menu at position 0, so the 7 behind it is not
                     // read as a menu entry. The list then starts with code 0, unticked.
                     EXPECT_EQ(t.Dialog().m_list->GetItemData(0), 0u);
                     EXPECT_FALSE(t.Dialog().m_list->GetCheck(0));
                 },
                 {255, 7, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// An unticked item is moved over a ticked one, so that a tick left behind at its old place would
// show. Esc at the end must leave the stored order 0, 7.
TEST_F(ControlMenu, UpAndDownSwapTextCodeAndTick) {
    SetMenu(0, {0, 7, 255});
    dlg.m_keypadIndex = 0;
    RunOpen(dlg, [&] {
        ClickItem(2);  // "Stay", not ticked
        ClickButton(dlg, IDC_MENU_UP);
        EXPECT_EQ(dlg.m_list->Decode(dlg.m_list->GetItemText(1, 0)), QStringLiteral("Stay"));
        EXPECT_EQ(dlg.m_list->GetItemData(1), 1u);
        EXPECT_FALSE(dlg.m_list->GetCheck(1));
        EXPECT_EQ(dlg.m_list->Decode(dlg.m_list->GetItemText(2, 0)), QStringLiteral("Chime"));
        EXPECT_TRUE(dlg.m_list->GetCheck(2));
        // Selection and focus travel with the moved item, so pressing Up again would move the same
        // command.
        EXPECT_EQ(dlg.m_list->GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 1);
        EXPECT_EQ(dlg.m_list->GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), 0u);
        PressEsc(dlg);
    });
    EXPECT_EQ(CfgWord(CCmdsMenuDlg::CellOffset(0, 0)), 0u);
    EXPECT_EQ(CfgWord(CCmdsMenuDlg::CellOffset(1, 0)), 7u);
}

// A menu with a code twice lists 32 commands; ticking them all writes the 31 positions and no
// word after the table.
TEST_F(ControlMenu, DoubledCodeAllTickedWritesThirtyOnePositions) {
    // Gives 0, 0, 1, up to 29: 31 entries that fill each position, with no 255 and without code
    // 30. Code 30 is therefore appended as the unticked item 31, which makes 32 items.
    std::vector<uint32_t> menu = {0};
    for (uint32_t code = 0; code < 30; ++code) menu.push_back(code);
    SetMenu(8, menu);
    const std::vector<uint8_t> before = CfgCopy();
    RunAndOk(8, [&] {
        ASSERT_EQ(dlg.m_list->GetItemCount(), 32);
        EXPECT_FALSE(dlg.m_list->GetCheck(31));
        ClickBox(31);
        EXPECT_EQ(Ticked(), 32);
    });
    const std::vector<uint8_t> after = CfgCopy();
    // Checks the bytes from the end of the menu table to the end of the configuration, where a
    // 32nd code or an end mark after a full menu could land.
    for (uint32_t o = paneldata::cfg::control_menu + paneldata::cfg::control_menu_Size; o < paneldata::kCfgSize; ++o)
        ASSERT_EQ(after[o], before[o]) << "byte " << o << " after the menu table";
    // The 32nd ticked command finds no position and is dropped, so the stored menu is the same as
    // before.
    EXPECT_EQ(Menu(8, 31), menu);
}

}  // namespace
