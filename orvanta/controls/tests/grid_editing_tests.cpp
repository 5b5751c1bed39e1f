// Editing the wizard grid's cells by typing, clicking and Tab.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>

#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/tests/gridfixture.h"

namespace {

// Gives null both when no editor is open and when the open one is a combo box or a date or time
// picker, so callers assert on the result before they use it.
QLineEdit* EditBox(CMyEditGrid* grid) {
    return qobject_cast<QLineEdit*>(grid->ActiveEditor());
}

// The cell starts with the before text, typed replaces it in the editor, and stored is what the
// cell must hold after Enter. An empty typed string means clearing the editor, not leaving it
// untouched.
struct CommitCase {
    const char* name;
    int kind;
    QByteArray before;
    const char* typed;
    QByteArray stored;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const CommitCase& c, std::ostream* os) {
    *os << c.name;
}

class GridCommit : public GridTest, public ::testing::WithParamInterface<CommitCase> {};

// F2 opens the editor with the whole text selected; the typed text replaces it and Enter,
// passed on by the page, stores the kind's form of it and reports the cell.
TEST_P(GridCommit, StoresTheKindsText) {
    const CommitCase& c = GetParam();
    Columns({c.kind});
    Rows(2);
    // The cell under test lies in row 1, so a notice that wrongly carried row 0 would fail the
    // comparison at the end.
    grid->SetItemText(1, 1, c.before);
    Show();
    ClickCell(1, 1);
    Key(Qt::Key_F2);
    QLineEdit* edit = EditBox(grid);
    ASSERT_NE(edit, nullptr);
    // The Backspace branch depends on this selection: one key press can empty the box only while
    // the whole text is selected.
    EXPECT_TRUE(edit->hasSelectedText());
    if (*c.typed) {
        // Typed as the user does; the edit box's own filter is left out, as pasted text
        // passes it.
        edit->setText(QString::fromLatin1(c.typed));
    } else {
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // The key goes to the focused edit box. The owner's onEnter hook, set in the fixture, then
    // calls EndEdit, which converts and stores the text.
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(Text(1, 1), c.stored);
    EXPECT_TRUE(grid->IsModified());
    // 1235 is the control ID the fixture gives the grid. Comparing the whole vector also fails on
    // a second notice for the same edit.
    EXPECT_EQ(Changes(), (std::vector<Notice>{{EGN_CELLCHANGED, 1235, 1, 1}}));
}

// Numeric kinds are converted and the others are only filtered. Decimal turns "0012" into "12" and
// an empty box into "0", while digits keep "0123" and stay empty. Values too large stop at the
// limit instead of wrapping: 99999999999 becomes 2147483647, and hex 123456789 becomes FFFFFFFF.
// Characters the kind does not take are dropped one by one, so "12a3" gives "123".
INSTANTIATE_TEST_SUITE_P(
    Kinds, GridCommit,
    ::testing::Values(CommitCase{"DecimalLeadingZeros", EGC_DECIMAL, "5", "0012", "12"},
                      CommitCase{"DecimalMinusDropped", EGC_DECIMAL, "5", "1-2", "12"},
                      CommitCase{"DecimalEmpty", EGC_DECIMAL, "5", "", "0"},
                      CommitCase{"DecimalPast32Bits", EGC_DECIMAL, "5", "99999999999",
                                 "2147483647"},
                      CommitCase{"HexLowerCase", EGC_HEX, "1", "0ff", "FF"},
                      CommitCase{"HexNoDigits", EGC_HEX, "1", "xyz", "0"},
                      CommitCase{"HexPast32Bits", EGC_HEX, "1", "123456789", "FFFFFFFF"},
                      CommitCase{"DigitsLeadingZero", EGC_DIGITS, "1", "0123", "0123"},
                      CommitCase{"DigitsLetterDropped", EGC_DIGITS, "1", "12a3", "123"},
                      CommitCase{"DigitsEmpty", EGC_DIGITS, "1", "", ""},
                      CommitCase{"TextWithoutBars", EGC_TEXT, "old", "a|b", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

class GridTyped : public GridTest, public ::testing::WithParamInterface<TypedKeyCase> {};

// The character a key's press produced opens the focus cell's editor with it; what Shift does
// after the press does not change it, and a release alone types nothing.
TEST_P(GridTyped, OpensTheEditorWithThePressCharacter) {
    const TypedKeyCase& c = GetParam();
    Columns({c.kind});
    Rows(1);
    grid->SetItemText(0, 1, "7");
    Show();
    ClickCell(0, 1);
    // A click on a cell of these kinds selects it without opening an editor, so the grid itself
    // must hold the focus when the first key arrives.
    ASSERT_EQ(QApplication::focusWidget(), grid);
    SendKeySteps(c.steps);
    Picture((std::string("grid_typed_") + c.name).c_str());
    ASSERT_EQ(grid->IsEditing(), c.opens);
    // With no editor there is no text to compare, so the text field of such a case is not read.
    if (!c.opens)
        return;
    QLineEdit* edit = EditBox(grid);
    ASSERT_NE(edit, nullptr);
    // The cell held "7", so equality also shows that the typed character replaces the old text and
    // is not appended to it. The cases contain accented letters, hence UTF-8 here.
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    // A selected first character would be overwritten by the next one. The AutoRepeat case needs
    // this: "Z" followed by two repeats must read "Zzz".
    EXPECT_FALSE(edit->hasSelectedText());
}

// Several releases carry another text than their press, such as "z" after "Z" or "1" after "!". An
// editor filled from the release would therefore show the wrong character and fail the case.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridTyped,
    ::testing::Values(
        TypedKeyCase{"ShiftReleasedBeforeTheLetter",
                  EGC_TEXT,
                  {{Press, Qt::Key_Shift, "", Shift},
                   {Press, Qt::Key_Z, "Z", Shift},
                   {Release, Qt::Key_Shift},
                   {Release, Qt::Key_Z, "z"}},
                  true,
                  "Z"},
        TypedKeyCase{"CapsLockCapital", EGC_TEXT, Stroke(Qt::Key_Q, "Q"), true, "Q"},
        TypedKeyCase{"EAcuteOnText", EGC_TEXT, Stroke(Qt::Key_Eacute, "é"), true, "é"},
        TypedKeyCase{"ExclamationOnText",
                  EGC_TEXT,
                  {{Press, Qt::Key_Shift, "", Shift, 50},
                   {Press, Qt::Key_Exclam, "!", Shift, 10},
                   {Release, Qt::Key_Shift, "", {}, 50},
                   {Release, Qt::Key_1, "1", {}, 10}},
                  true,
                  "!"},
        // The editor opens at the press; the repeats type into it.
        TypedKeyCase{"AutoRepeat",
                  EGC_TEXT,
                  {{Press, Qt::Key_Shift, "", Shift},
                   {Press, Qt::Key_Z, "Z", Shift},
                   {Release, Qt::Key_Shift},
                   {Repeat, Qt::Key_Z, "z"},
                   {Repeat, Qt::Key_Z, "z"},
                   {Release, Qt::Key_Z, "z"}},
                  true,
                  "Zzz"},
        TypedKeyCase{"CjkOnAWesternGrid", EGC_TEXT, Stroke(Qt::Key(0x5B57), "字"), false, ""},
        TypedKeyCase{"ReleaseWithoutItsPress", EGC_TEXT, {{Release, Qt::Key_A, "a"}}, false, ""},
        TypedKeyCase{"CtrlLetGoBeforeTheLetter",
                  EGC_TEXT,
                  {{Press, Qt::Key_Control, "", Ctrl},
                   {Press, Qt::Key_A, "\x01", Ctrl},
                   {Release, Qt::Key_Control},
                   {Release, Qt::Key_A, "a"}},
                  false,
                  ""},
        TypedKeyCase{"SmallLetterOnHex", EGC_HEX, Stroke(Qt::Key_A, "a"), true, "a"},
        TypedKeyCase{"DollarOnDigits",
                  EGC_DIGITS,
                  {{Press, Qt::Key_Shift, "", Shift, 50},
                   {Press, Qt::Key_Dollar, "$", Shift, 13},
                   {Release, Qt::Key_Shift, "", {}, 50},
                   {Release, Qt::Key_4, "4", {}, 13}},
                  false,
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The letter x is no hex digit, yet it opens the hex cell's editor; unsuitable characters there
// are dealt with when the text is stored. A decimal cell refuses the letter before any editor
// opens.
TEST_F(GridTest, TypingALetterOnAHexCellOpensItWithTheLetter) {
    Columns({EGC_HEX, EGC_DECIMAL});
    Rows(1);
    grid->SetItemText(0, 1, "AB");
    grid->SetItemText(0, 2, "7");
    Show();
    ClickCell(0, 1);
    TypeTo(grid, QStringLiteral("x"));
    QLineEdit* edit = EditBox(grid);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_FALSE(edit->hasSelectedText());
    // The cursor stands behind the letter, so that further typing continues after it.
    EXPECT_EQ(edit->cursorPosition(), 1);
    Picture("grid_edit_box");
    // Escape reaches the owner's onEscape hook, which hides the editor without storing. Had the
    // "x" been committed, the hex conversion would have left "0" in place of "AB".
    Key(Qt::Key_Escape);
    EXPECT_EQ(Text(0, 1), "AB");
    // A letter on a decimal cell is not typed at all.
    ClickCell(0, 2);
    TypeTo(grid, QStringLiteral("x"));
    EXPECT_FALSE(grid->IsEditing());
}

// An empty typed string opens the picker with F2, any other is typed on the cell. Only the date or
// the time is compared, depending on the kind; the other stays a default value.
struct PickerCase {
    const char* name;
    int kind;
    QByteArray text;
    const char* typed;
    QDate date;
    QTime time;
};

void PrintTo(const PickerCase& c, std::ostream* os) {
    *os << c.name;
}

class GridPicker : public GridTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(GridPicker, OpensAt) {
    const PickerCase& c = GetParam();
    Columns({c.kind});
    Rows(1);
    grid->SetItemText(0, 1, c.text);
    Show();
    ClickCell(0, 1);
    if (*c.typed)
        TypeTo(grid, QString::fromLatin1(c.typed));
    else
        Key(Qt::Key_F2);
    // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so this one cast serves both kinds.
    auto* picker = qobject_cast<QDateTimeEdit*>(grid->ActiveEditor());
    ASSERT_NE(picker, nullptr);
    if (c.kind == EGC_DATE) {
        EXPECT_EQ(picker->date(), c.date);
        // Four year digits keep years such as 1916 and 2016 apart in the picker.
        EXPECT_TRUE(picker->displayFormat().contains(QLatin1String("yyyy")));
    } else {
        EXPECT_EQ(picker->time(), c.time);
    }
    // Enter stores the picker's value in the kind's form.
    Key(Qt::Key_Return);
    // The expected text is built from the expected value and not from the cell's old text. Enter
    // therefore rewrites even an untouched cell: "31.02.2016" becomes "02.03.2016" and an empty
    // date becomes "01.01.2014".
    const QByteArray stored = c.kind == EGC_DATE
                                  ? c.date.toString(QStringLiteral("dd.MM.yyyy")).toLatin1()
                                  : c.time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    EXPECT_EQ(Text(0, 1), stored);
}

// A digit replaces only the first field: "7" on 03.11.2016 gives 7 November. A day past the
// month's end runs on, so 31 February 2016, two days after the 29th, opens as 2 March. Fields out
// of range are replaced singly: in "15.13.2150" the day 15 stays, month 13 becomes 1 and year 2150
// becomes 2014.
INSTANTIATE_TEST_SUITE_P(
    Texts, GridPicker,
    ::testing::Values(
        PickerCase{"DigitReplacesTheDay", EGC_DATE, "03.11.2016", "7", QDate(2016, 11, 7), {}},
        PickerCase{"DigitReplacesTheHour", EGC_TIME, "12:30:00", "7", {}, QTime(7, 30, 0)},
        PickerCase{"DateIsNormalised", EGC_DATE, "31.02.2016", "", QDate(2016, 3, 2), {}},
        PickerCase{"FieldsOutOfRange", EGC_DATE, "15.13.2150", "", QDate(2014, 1, 15), {}},
        PickerCase{"EmptyDate", EGC_DATE, "", "", QDate(2014, 1, 1), {}},
        PickerCase{"Time", EGC_TIME, "23:59:58", "", {}, QTime(23, 59, 58)},
        PickerCase{"TimeWithoutFields", EGC_TIME, "soon", "", {}, QTime(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, TabMovesToTheNextEditableCellAndWraps) {
    Columns({EGC_DECIMAL, EGC_DECIMAL});
    Rows(3);
    grid->SetCellEditable(2, 2, FALSE);
    Show();
    ClickCell(2, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    Key(Qt::Key_Tab);
    // (2, 2) is not editable and column 0 never is: round to row 0, column 1.
    EXPECT_FALSE(grid->IsEditing()) << "the editor is not opened again";
    EXPECT_EQ(grid->GetFocusRow(), 0);
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    // The way back needs an open editor again, as the first Tab left it closed. From (0, 1)
    // Shift+Tab passes column 0, wraps to the last row, skips (2, 2) and stops at (2, 1).
    Key(Qt::Key_F2);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetFocusRow(), 2);
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    // Each of the two Tabs ended an edit and reported it once, although nothing was typed.
    EXPECT_EQ(Changes().size(), 2u);
    EXPECT_TRUE(grid->hasFocus()) << "Tab did not leave the grid";
}

TEST_F(GridTest, RefusalStopsTab) {
    Columns({EGC_DECIMAL, EGC_DECIMAL});
    Rows(2);
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    // The owner now answers a cell change with 1, which refuses it. Tab would otherwise go on to
    // (0, 2); here the notice is sent once and the focus stays at (0, 1).
    changeAnswer = 1;
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusRow(), 0);
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    EXPECT_EQ(Changes().size(), 1u);
    EXPECT_TRUE(grid->hasFocus());
}

// An arrow goes to the nearest editable cell its way, passing those that are not, so that the
// keys reach every cell a click reaches; where none lies that way the focus stays.
TEST_F(GridTest, ArrowsPassCellsThatAreNotEditableAndStayWhereNoneLiesBeyond) {
    Columns({EGC_DECIMAL, EGC_DECIMAL, EGC_DECIMAL});
    Rows(3);
    grid->SetCellEditable(0, 2, FALSE);
    grid->SetCellEditable(1, 3, FALSE);
    Show();
    ClickCell(0, 3);
    // The steps form one walk: each starts where the previous one left the focus, so inserting or
    // reordering a step changes the expectations after it. Home does not follow the arrows' rule,
    // as it lands on (0, 0), a label cell that is not editable.
    const struct Step {
        const char* name;
        Qt::Key key;
        int row, col;  // the focus cell after the key
    } steps[] = {
        {"down past (1, 3)", Qt::Key_Down, 2, 3},
        {"up past (1, 3)", Qt::Key_Up, 0, 3},
        {"left past (0, 2)", Qt::Key_Left, 0, 1},
        {"left onto the labels, which are not editable", Qt::Key_Left, 0, 1},
        {"up above the first row", Qt::Key_Up, 0, 1},
        {"down", Qt::Key_Down, 1, 1},
        {"right", Qt::Key_Right, 1, 2},
        {"right with nothing editable beyond", Qt::Key_Right, 1, 2},
        {"home", Qt::Key_Home, 0, 0},
    };
    for (const Step& step : steps) {
        // All steps share the same two checks, so the trace is what tells which key failed.
        SCOPED_TRACE(step.name);
        Key(step.key);
        EXPECT_EQ(grid->GetFocusRow(), step.row);
        EXPECT_EQ(grid->GetFocusColumn(), step.col);
    }
}

// Delete works on the focus cell without an editor. A decimal cell becomes "0" and a text cell
// becomes empty, each with one notice. The cell that is not editable keeps "42" and sends none,
// unlike F2 on such a cell, which does report.
TEST_F(GridTest, DeleteStoresTheEmptyValueOfTheKind) {
    Columns({EGC_DECIMAL, EGC_TEXT});
    Rows(2);
    grid->SetItemText(0, 1, "42");
    grid->SetItemText(1, 1, "42");
    grid->SetCellEditable(1, 1, FALSE);
    grid->SetItemText(0, 2, "name");
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(0, 1), "0");
    ClickCell(0, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(0, 2), "");
    ClickCell(1, 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(1, 1), "42");
    EXPECT_EQ(Changes(),
              (std::vector<Notice>{{EGN_CELLCHANGED, 1235, 0, 1}, {EGN_CELLCHANGED, 1235, 0, 2}}));
}

TEST_F(GridTest, ButtonPressedThenRaisedReportsOnce) {
    Columns({EGC_BUTTON});
    Rows(2);
    grid->SetItemText(1, 1, "Learn");
    Show();
    // Press and release are sent apart so that the state between them can be checked: the grid
    // counts as editing while the button is held.
    QTest::mousePress(View(), Qt::LeftButton, {}, CellPoint(1, 1));
    RunEvents();
    EXPECT_TRUE(grid->IsEditing()) << "held pressed";
    Picture("grid_button_pressed");
    QTest::mouseRelease(View(), Qt::LeftButton, {}, CellPoint(1, 1));
    RunEvents();
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(Changes(), (std::vector<Notice>{{EGN_CELLCHANGED, 1235, 1, 1}}));
    EXPECT_EQ(Text(1, 1), "Learn");
}

TEST_F(GridTest, CheckBoxTogglesOnlyInItsStrip) {
    Columns({EGC_CHECK}, 120);
    Rows(2);
    grid->SetItemText(0, 1, "0");
    Show();
    // In a column 120 wide the middle is 60 from either edge, so an offset of 40 is still inside
    // the cell but beside the box.
    ClickCell(0, 1, QPoint(40, 0));
    EXPECT_EQ(Text(0, 1), "0") << "a click beside the box only selects it";
    EXPECT_EQ(grid->GetFocusColumn(), 1);
    ClickCell(0, 1);
    EXPECT_EQ(Text(0, 1), "1");
    TypeTo(grid, QStringLiteral(" "));
    EXPECT_EQ(Text(0, 1), "0") << "a space toggles it too";
    // The two notices come from the click on the box and from the space; the first click, which
    // only selected the cell, added none.
    EXPECT_EQ(Changes().size(), 2u);
}

TEST_F(GridTest, CellThatIsNotEditableReportsAnEditRequest) {
    Columns({EGC_DECIMAL});
    Rows(1);
    grid->SetCellEditable(0, 1, FALSE);
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(Changes(), (std::vector<Notice>{{EGN_CELLCHANGED, 1235, 0, 1}}));
}

// The match ignores case and needs the whole cell text: "ent" fits "Entry delay" at index 2, while
// "Enabled" shares only its first two letters.
TEST_F(GridTest, ListOpensOnTheOptionTheTextBegins) {
    Columns({EGC_LIST});
    Rows(2);
    options = {"Disabled", "Enabled", "Entry delay"};
    grid->SetItemText(0, 1, "ent");
    grid->SetItemText(1, 1, "Other");
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid->ActiveEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->count(), 3);
    // A choice from the dropped list is stored through the click the grid posts itself.
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    QAbstractItemView* view = combo->view();
    ClickAt(view->viewport(), view->visualRect(view->model()->index(1, 0)).center());
    // The edit ends in a later event and not inside the click, so the stored text may be read only
    // after this wait.
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
    EXPECT_EQ(Text(0, 1), "Enabled");
    ClickCell(1, 1);
    Key(Qt::Key_F2);
    combo = qobject_cast<QComboBox*>(grid->ActiveEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), -1) << "no option begins with the text";
}

TEST_F(GridTest, ListClosedWithoutAChoiceStoresNothing) {
    Columns({EGC_LIST});
    Rows(1);
    options = {"Disabled", "Enabled"};
    grid->SetItemText(0, 1, "Enabled");
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid->ActiveEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    // Closing the list is enough to end the edit; neither Enter nor Escape is sent. The cell keeps
    // its text and no notice goes out.
    combo->hidePopup();
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
    EXPECT_TRUE(Changes().empty());
    EXPECT_FALSE(grid->IsModified());
}

// With answers false the owner replies 0 to the count question but still fills in the options.
struct BarCase {
    const char* name;
    int options;
    bool answers;
    Qt::ScrollBarPolicy policy;
};

void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class GridListBar : public GridTest, public ::testing::WithParamInterface<BarCase> {};

// The policy follows the count the owner reports, not the items in the combo box. Nine options
// need no bar and ten may show one. In the unanswered case the combo box holds 12 items, yet the
// reported 0 keeps the bar off.
TEST_P(GridListBar, ScrollBarFromTheOptionCount) {
    Columns({EGC_LIST});
    Rows(1);
    for (int i = 0; i < GetParam().options; ++i) options << "Option " + QByteArray::number(i);
    answersOptions = GetParam().answers;
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(grid->ActiveEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->view()->verticalScrollBarPolicy(), GetParam().policy);
    EXPECT_EQ(combo->count(), GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(Options, GridListBar,
                         ::testing::Values(BarCase{"NineOptions", 9, true, Qt::ScrollBarAlwaysOff},
                                           BarCase{"TenOptions", 10, true, Qt::ScrollBarAsNeeded},
                                           BarCase{"CountNotAnswered", 12, false,
                                                   Qt::ScrollBarAlwaysOff}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridTest, ScrollingDiscardsAnOpenEdit) {
    Columns({EGC_TEXT});
    // 40 rows of 24 pixels need 960, far more than the grid's height of 380. Without that surplus
    // the scroll bar would have no range and the step below would move nothing.
    Rows(40);
    grid->SetItemText(0, 1, "kept");
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsEditing());
    EditBox(grid)->setText(QStringLiteral("lost"));
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    RunEvents();
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(Text(0, 1), "kept");
}

TEST_F(GridTest, EditBoxLosingTheFocusStores) {
    Columns({EGC_TEXT});
    Rows(1);
    // The box is a child of the owner, created before Show so that it appears with the window and
    // can take the focus. It lies at y 395, just below the grid, which ends at 390.
    auto* other = new QLineEdit(owner.get());
    other->setGeometry(10, 395, 100, 20);
    Show();
    ClickCell(0, 1);
    Key(Qt::Key_F2);
    ASSERT_NE(EditBox(grid), nullptr);
    EditBox(grid)->setText(QStringLiteral("typed"));
    // Losing the focus commits the text, whereas scrolling drops it.
    other->setFocus();
    RunEvents();
    EXPECT_EQ(Text(0, 1), "typed");
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(GridTest, CopyKeysDoNothingWithoutAnEdit) {
    Columns({EGC_TEXT});
    Rows(1);
    grid->SetItemText(0, 1, "text");
    Show();
    ClickCell(0, 1);
    // Ctrl+V must not count as typing a V, which would open the editor on a text cell.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(Text(0, 1), "text");
}

}  // namespace
