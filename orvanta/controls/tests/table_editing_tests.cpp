// Editing the table's cells as a user does: typed keys that open an editor, values stored
// after Enter, Escape, and what reaches the owner.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/tests/tablefixture.h"

namespace {

QLineEdit* EditBox(CSmartTable* table) {
    return qobject_cast<QLineEdit*>(table->ActiveEditor());
}

class TypedKey : public TableTest, public ::testing::WithParamInterface<TypedKeyCase> {};

// The key is released on the focus cell; an editor opens with the character the key's press
// produced, caret after it, or nothing happens.
TEST_P(TypedKey, OpensTheEditorWithItsCharacter) {
    const TypedKeyCase& c = GetParam();
    Fill(2, 2);
    const int five = 5;
    table->SetCell(0, 0, c.kind, c.kind == SCK_TEXT ? "old" : "", &five);
    Show();
    table->SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), table->DataList());
    SendKeySteps(c.steps);
    Picture((std::string("table_typed_") + c.name).c_str());
    ASSERT_EQ(table->IsEditing() != FALSE, c.opens);
    if (!c.opens)
        return;
    QLineEdit* edit = EditBox(table);
    ASSERT_NE(edit, nullptr);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(edit->text(), text);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), int(text.size()));
    EXPECT_TRUE(edit->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKey,
    ::testing::Values(
        TypedKeyCase{"LetterOnText", SCK_TEXT, Stroke(Qt::Key_A, "a"), true, "a"},
        TypedKeyCase{"ShiftLetterOnText",
                SCK_TEXT,
                {{Press, Qt::Key_Shift, "", Shift},
                 {Press, Qt::Key_A, "A", Shift},
                 {Release, Qt::Key_A, "A", Shift},
                 {Release, Qt::Key_Shift}},
                true,
                "A"},
        // Shift let go a moment before the letter, as fast typists do.
        TypedKeyCase{"ShiftReleasedBeforeTheLetter",
                SCK_TEXT,
                {{Press, Qt::Key_Shift, "", Shift},
                 {Press, Qt::Key_Z, "Z", Shift},
                 {Release, Qt::Key_Shift},
                 {Release, Qt::Key_Z, "z"}},
                true,
                "Z"},
        // Caps Lock gives the capital with no Shift held.
        TypedKeyCase{"CapsLockCapital", SCK_TEXT, Stroke(Qt::Key_Q, "Q"), true, "Q"},
        TypedKeyCase{"EAcuteOnText", SCK_TEXT, Stroke(Qt::Key_Eacute, "é"), true, "é"},
        TypedKeyCase{"UDiaeresisOnText", SCK_TEXT, Stroke(Qt::Key_Udiaeresis, "ü"), true, "ü"},
        TypedKeyCase{"SharpSOnText", SCK_TEXT, Stroke(Qt::Key_ssharp, "ß"), true, "ß"},
        // Shift+1 with Shift let go first: the window system names the key by its scan code,
        // its Qt key changes from ! to 1.
        TypedKeyCase{"ExclamationOnText",
                SCK_TEXT,
                {{Press, Qt::Key_Shift, "", Shift, 50},
                 {Press, Qt::Key_Exclam, "!", Shift, 10},
                 {Release, Qt::Key_Shift, "", {}, 50},
                 {Release, Qt::Key_1, "1", {}, 10}},
                true,
                "!"},
        // A held key's repeats go on after Shift was let go; the first press counts.
        TypedKeyCase{"AutoRepeatKeepsThePressCharacter",
                SCK_TEXT,
                {{Press, Qt::Key_Shift, "", Shift},
                 {Press, Qt::Key_Z, "Z", Shift},
                 {Release, Qt::Key_Shift},
                 {Repeat, Qt::Key_Z, "z"},
                 {Repeat, Qt::Key_Z, "z"},
                 {Release, Qt::Key_Z, "z"}},
                true,
                "Z"},
        // A release types what its own press produced, not the last press.
        TypedKeyCase{"ReleaseMatchesItsOwnPress",
                SCK_TEXT,
                {{Press, Qt::Key_Shift, "", Shift},
                 {Press, Qt::Key_A, "A", Shift},
                 {Release, Qt::Key_Shift},
                 {Press, Qt::Key_B, "b"},
                 {Release, Qt::Key_A, "a"},
                 {Release, Qt::Key_B, "b"}},
                true,
                "A"},
        // The press went elsewhere (another window); its release types nothing.
        TypedKeyCase{"ReleaseWithoutItsPress", SCK_TEXT, {{Release, Qt::Key_A, "a"}}, false, ""},
        TypedKeyCase{"CtrlLetterOnText",
                SCK_TEXT,
                {{Press, Qt::Key_Control, "", Ctrl},
                 {Press, Qt::Key_A, "\x01", Ctrl},
                 {Release, Qt::Key_A, "\x01", Ctrl},
                 {Release, Qt::Key_Control}},
                false,
                ""},
        TypedKeyCase{"CtrlLetGoBeforeTheLetter",
                SCK_TEXT,
                {{Press, Qt::Key_Control, "", Ctrl},
                 {Press, Qt::Key_A, "\x01", Ctrl},
                 {Release, Qt::Key_Control},
                 {Release, Qt::Key_A, "a"}},
                false,
                ""},
        // Ctrl with a digit leaves the digit as the key's text.
        TypedKeyCase{"CtrlLetGoBeforeTheDigit",
                SCK_TEXT,
                {{Press, Qt::Key_Control, "", Ctrl},
                 {Press, Qt::Key_1, "1", Ctrl},
                 {Release, Qt::Key_Control},
                 {Release, Qt::Key_1, "1"}},
                false,
                ""},
        TypedKeyCase{"SpaceOnText", SCK_TEXT, Stroke(Qt::Key_Space, " "), true, ""},
        TypedKeyCase{"LetterOnDecimal", SCK_DECIMAL, Stroke(Qt::Key_A, "a"), false, ""},
        TypedKeyCase{"MinusOnDecimal", SCK_DECIMAL, Stroke(Qt::Key_Minus, "-"), true, "-"},
        TypedKeyCase{"KeypadMinusOnDecimal", SCK_DECIMAL, Stroke(Qt::Key_Minus, "-", Keypad), true, "-"},
        TypedKeyCase{"KeypadSevenOnDecimal", SCK_DECIMAL, Stroke(Qt::Key_7, "7", Keypad), true, "7"},
        TypedKeyCase{"SpaceOnDecimal", SCK_DECIMAL, Stroke(Qt::Key_Space, " "), false, ""},
        TypedKeyCase{"LetterFOnHex", SCK_HEX, Stroke(Qt::Key_F, "f"), true, "f"},
        TypedKeyCase{"CapsLockCapitalOnHex", SCK_HEX, Stroke(Qt::Key_A, "A"), true, "A"},
        // The small letter pressed, Shift held only when the key is let go.
        TypedKeyCase{"SmallLetterOnHexShiftAtTheRelease",
                SCK_HEX,
                {{Press, Qt::Key_A, "a"},
                 {Press, Qt::Key_Shift, "", Shift},
                 {Release, Qt::Key_A, "A", Shift},
                 {Release, Qt::Key_Shift}},
                true,
                "a"},
        TypedKeyCase{"LetterGOnHex", SCK_HEX, Stroke(Qt::Key_G, "g"), false, ""},
        TypedKeyCase{"DigitOnCode", SCK_CODE, Stroke(Qt::Key_4, "4"), true, "4"},
        // Shift+4 gives $, which a code cell refuses, also when Shift is let go first.
        TypedKeyCase{"DollarOnCode",
                SCK_CODE,
                {{Press, Qt::Key_Shift, "", Shift, 50},
                 {Press, Qt::Key_Dollar, "$", Shift, 13},
                 {Release, Qt::Key_Shift, "", {}, 50},
                 {Release, Qt::Key_4, "4", {}, 13}},
                false,
                ""},
        TypedKeyCase{"MinusOnCode", SCK_CODE, Stroke(Qt::Key_Minus, "-"), false, ""},
        TypedKeyCase{"InsertIsNoCharacter", SCK_TEXT, Stroke(Qt::Key_Insert, ""), false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A key pressed in the list and let go after the focus went elsewhere is forgotten: a later
// release of that key in the list, pressed in another field, types nothing.
TEST_F(TableTest, PressWhoseReleaseWentElsewhereIsForgotten) {
    Fill(1, 1);
    table->SetCell(0, 0, SCK_TEXT, "old", nullptr);
    auto* other = new QLineEdit(owner.get());
    other->setGeometry(10, 395, 200, 20);
    Show();
    table->SetFocus();
    SendKeySteps({{Press, Qt::Key_Shift, "", Shift},
                  {Press, Qt::Key_A, "A", Shift},
                  {Release, Qt::Key_Shift}});
    other->setFocus();
    RunEvents();
    SendKeySteps({{Release, Qt::Key_A, "a"}, {Press, Qt::Key_A, "a"}});
    table->SetFocus();
    RunEvents();
    ASSERT_EQ(QApplication::focusWidget(), table->DataList());
    SendKeySteps({{Release, Qt::Key_A, "a"}});
    Picture("table_typed_after_focus_away");
    EXPECT_FALSE(table->IsEditing());
    EXPECT_EQ(other->text(), QStringLiteral("a"));
}

// A text cell takes the letters its code page holds: Cyrillic on a Russian table, not on a
// Western one, and no CJK letter there.
TEST_F(TableTest, TheCodePageDecidesWhatATextCellTakes) {
    Fill(1, 1);
    table->SetCell(0, 0, SCK_TEXT, "old", nullptr);
    Show();
    table->SetFocus();
    SendKeySteps(Stroke(Qt::Key(0x5B57), "字"));
    SendKeySteps(Stroke(Qt::Key(0x416), "ж"));
    EXPECT_FALSE(table->IsEditing());
    table->SetCodePage(1251);
    SendKeySteps(Stroke(Qt::Key(0x416), "ж"));
    ASSERT_TRUE(table->IsEditing());
    Picture("table_typed_cyrillic");
    QLineEdit* edit = EditBox(table);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("ж"));
    KeyTo(edit, Qt::Key_Return);
    EXPECT_EQ(table->GetCellText(0, 0), QByteArray("\xE6"));
}

TEST_F(TableTest, SpaceFlipsACheckBoxAndOpensNothing) {
    Fill(1, 2);
    const BYTE off = 0;
    table->SetCell(0, 0, SCK_CHECK, "", &off);
    Show();
    table->SetFocus();
    Key(Qt::Key_Space);
    BYTE state = 0;
    table->GetCellValue(0, 0, &state, 1);
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(table->IsEditing());
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED), (std::vector<Notice>{{STN_CELLCHANGED, 1050, 0, 0}}));
}

struct StoreCase {
    const char* name;
    int kind;
    const char* typed;
    int stored;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredValue : public TableTest, public ::testing::WithParamInterface<StoreCase> {};

// A double click opens the editor with its whole text selected; what is typed replaces it and
// Enter, passed on by the owner, stores the value and reports the cell once.
TEST_P(StoredValue, AfterEnter) {
    const StoreCase& c = GetParam();
    Fill(3, 3);
    const int start = 77;
    table->SetCell(1, 2, c.kind, c.kind == SCK_DECIMAL ? "%d min" : "", &start);
    Show();
    DoubleClickCell(1, 2);
    QLineEdit* edit = EditBox(table);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasSelectedText());
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeTo(edit, QString::fromLatin1(c.typed));
    KeyTo(edit, Qt::Key_Return);
    EXPECT_FALSE(table->IsEditing());
    int value = 0;
    table->GetCellValue(1, 2, &value, sizeof value);
    EXPECT_EQ(value, c.stored);
    // The cell shows its kind's default format from now on.
    EXPECT_TRUE(table->GetCellText(1, 2).isEmpty());
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED), (std::vector<Notice>{{STN_CELLCHANGED, 1050, 1, 2}}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredValue,
    ::testing::Values(StoreCase{"DecimalDropsLetters", SCK_DECIMAL, "12a3", 123},
                      StoreCase{"DecimalOfTenDigitsKeepsNine", SCK_DECIMAL, "1234567890",
                                123456789},
                      StoreCase{"DecimalEmpty", SCK_DECIMAL, "", 0},
                      StoreCase{"DecimalNegative", SCK_DECIMAL, "-45", -45},
                      StoreCase{"DecimalLoneMinus", SCK_DECIMAL, "-", 0},
                      StoreCase{"DecimalMinusInside", SCK_DECIMAL, "4-5", 4},
                      StoreCase{"HexDigits", SCK_HEX, "x1fz", 0x1F},
                      StoreCase{"HexPast32Bits", SCK_HEX, "123456789", int(0xFFFFFFFF)},
                      StoreCase{"CodeEmpty", SCK_CODE, "", int(0xFFFFFFFF)},
                      StoreCase{"CodeTwoDigits", SCK_CODE, "58", int(0xFFFFFF58)},
                      StoreCase{"CodeKeepsTheFirstEight", SCK_CODE, "1234567890", int(0x12345678)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, TextCellStoresTheEditedText) {
    Fill(1, 1);
    table->SetCellText(0, 0, "Old name");
    Show();
    DoubleClickCell(0, 0);
    QLineEdit* edit = EditBox(table);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Old name"));
    QTest::keyClick(edit, Qt::Key_End);
    TypeTo(edit, QStringLiteral(" 2"));
    Picture("table_text_editor");
    KeyTo(edit, Qt::Key_Return);
    EXPECT_EQ(table->GetCellText(0, 0), "Old name 2");
}

TEST_F(TableTest, EscapeClosesTheEditorWithoutStoring) {
    Fill(1, 1);
    table->SetCellText(0, 0, "Kept");
    Show();
    DoubleClickCell(0, 0);
    ASSERT_NE(EditBox(table), nullptr);
    TypeTo(EditBox(table), QStringLiteral("Lost"));
    KeyTo(EditBox(table), Qt::Key_Escape);
    RunEvents();
    EXPECT_FALSE(table->IsEditing());
    EXPECT_EQ(table->GetCellText(0, 0), "Kept");
    EXPECT_TRUE(owner->notices.empty());
    EXPECT_TRUE(table->DataList()->hasFocus());
}

TEST_F(TableTest, ClickInTheListDropsAnOpenEdit) {
    Fill(2, 1);
    table->SetCellText(0, 0, "Kept");
    table->SetCellText(1, 0, "Other");
    Show();
    DoubleClickCell(0, 0);
    ASSERT_NE(EditBox(table), nullptr);
    TypeTo(EditBox(table), QStringLiteral("Lost"));
    ClickCell(1, 0);
    EXPECT_FALSE(table->IsEditing());
    EXPECT_EQ(table->GetCellText(0, 0), "Kept");
    EXPECT_TRUE(NoticesOf(STN_CELLCHANGED).empty());
}

TEST_F(TableTest, ReadOnlyAndDisabledCellsOpenNoEditor) {
    Fill(1, 2);
    table->SetCellText(0, 0, "read only");
    table->SetCellReadOnly(0, 0, TRUE);
    table->SetCellText(0, 1, "disabled");
    table->SetCellDisabled(0, 1, TRUE);
    Show();
    for (int col : {0, 1}) {
        DoubleClickCell(0, col);
        EXPECT_FALSE(table->IsEditing()) << col;
    }
}

TEST_F(TableTest, CellCutByTheRightEdgeOpensNothing) {
    Fill(1, 8, 80);
    const BYTE off = 0;
    table->SetCell(0, 6, SCK_CHECK, "", &off);
    Show();
    // The focus goes to the cut cell, then the list is scrolled back so that it is cut again.
    table->SelectCell(0, 6);
    table->DataList()->Scroll(QSize(-table->DataList()->GetScrollPos(0), 0));
    RunEvents();
    CRect r;
    table->DataList()->GetSubItemRect(0, 6, 2, &r);
    ASSERT_GT(r.right - 2, table->DataList()->GetClientRect().right) << "column 6 must be cut";
    Key(Qt::Key_Space);
    owner->onEnter();
    RunEvents();
    BYTE state = 1;
    table->GetCellValue(0, 6, &state, 1);
    EXPECT_EQ(state, 0);
}

TEST_F(TableTest, DateCellBefore1990OpensAtToday) {
    Fill(1, 1);
    const CTime old = CTimeFromDateTime(QDateTime(QDate(1985, 6, 1), QTime(10, 0)));
    table->SetCell(0, 0, SCK_DATE, "", &old);
    Show();
    DoubleClickCell(0, 0);
    auto* picker = qobject_cast<QDateTimeEdit*>(table->ActiveEditor());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->date(), QDate::currentDate());
    EXPECT_EQ(picker->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    Picture("table_date_editor");
    KeyTo(picker, Qt::Key_Return);
    CTime stored = 0;
    table->GetCellValue(0, 0, &stored, sizeof stored);
    EXPECT_EQ(CTimeToDateTime(stored).date(), QDate::currentDate());
}

TEST_F(TableTest, OptionChosenFromTheDroppedList) {
    Fill(1, 1);
    const int first = 0;
    table->SetCell(0, 0, SCK_OPTIONS, "", &first);
    for (const char* o : {"Off", "On", "Auto"}) table->AddCellOption(0, 0, o);
    Show();
    DoubleClickCell(0, 0);
    auto* combo = qobject_cast<QComboBox*>(table->ActiveEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    Picture("table_option_editor");
    QAbstractItemView* view = combo->view();
    const QRect item = view->visualRect(view->model()->index(2, 0));
    ClickAt(view->viewport(), item.center());
    ASSERT_TRUE(WaitFor([&] { return !table->IsEditing(); }));
    RunEvents();
    int value = -1;
    table->GetCellValue(0, 0, &value, sizeof value);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(NoticesOf(STN_CELLCHANGED).size(), 1u);
}

}  // namespace
