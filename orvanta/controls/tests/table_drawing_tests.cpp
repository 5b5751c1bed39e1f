// The table's cells as they are drawn: every kind, its text and its pixels.

#include <gtest/gtest.h>

#include <QImage>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/controls/tests/tablefixture.h"

namespace {

// Gives table cells a kind, a text and a value, then checks what they show, first as plain text
// and then as pixels. The value is passed as an untyped pointer whose meaning depends on the kind:
// a number, a time, a flag byte or the address of a function. Text can be checked without showing
// the table, whereas the drawing tests show it first and read all their pixels from one picture.
// Small callback functions supply the texts of callback cells.
void FiveAndSixty(char* buffer) {
    std::strcpy(buffer, "5 and 60");
}

// A callback that fills its whole buffer and writes no terminating zero.
void Unterminated(char* buffer) {
    std::memset(buffer, 'x', CSmartCell::kCallbackTextSize);
}

// Only its address is used, as the value of the button cells.
void NoOp(int) {}

QDateTime At(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A case fills in the field its kind reads, number, time or callback, and leaves the others at
// zero or empty.
struct ShownCase {
    const char* name;
    int kind;
    QByteArray text;
    int number;
    QDateTime time;
    CSmartCell::TextCallback callback;
    QByteArray shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

// The table fixture is a plain one, so the parameter is added through the interface class and not
// through a parameterised base.
class CellText : public TableTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(CellText, ShowsTheValueAsItsKindDoes) {
    const ShownCase& c = GetParam();
    Fill(1, 1);
    const CTime t = CTimeFromDateTime(c.time);
    const void* value = &c.number;
    // The three date and time kinds are recognised as a range, so their constants must stay next
    // to one another with SCK_DATETIME first and SCK_TIME last.
    if (c.kind >= SCK_DATETIME && c.kind <= SCK_TIME)
        value = &t;
    // Here the function's address is itself the value, where the other kinds get a pointer to a
    // variable.
    if (c.kind == SCK_CALLBACK)
        value = reinterpret_cast<const void*>(c.callback);
    table->SetCell(0, 0, c.kind, c.text, value);
    EXPECT_EQ(table->GetCell(0, 0)->DisplayText(), c.shown);
}

// Day, month, hour and minute are all single digits, so a missing leading zero would show.
const QDateTime kMarch = At(2016, 3, 7, 9, 5);

// A number's format is used only if it has one fitting conversion of sensible width: "%03d %%"
// turns 7 into "007 %", while "%s", "%n", two conversions or a width of 100000 fall back to the
// plain number. A code with 0xFFFF in its upper half shows four digits, 0xFFFF1234 giving "1234";
// otherwise it shows eight, and -1 shows nothing. In a date pattern "%s" is ordinary text. Dates
// before 1990 become dashes, even with a pattern of their own. A callback's text ends with its
// buffer if no zero comes sooner.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CellText,
    ::testing::Values(
        ShownCase{"Text", SCK_TEXT, "Front door", 0, {}, nullptr, "Front door"},
        ShownCase{"DecimalDefault", SCK_DECIMAL, "", -42, {}, nullptr, "-42"},
        ShownCase{"DecimalWithUnit", SCK_DECIMAL, "%d sec", 30, {}, nullptr, "30 sec"},
        ShownCase{"DecimalWidthAndPercent", SCK_DECIMAL, "%03d %%", 7, {}, nullptr, "007 %"},
        ShownCase{"StringFormatTakesTheDefault", SCK_DECIMAL, "%s", 12, {}, nullptr, "12"},
        ShownCase{"TwoNumbersTakeTheDefault", SCK_DECIMAL, "%d:%d", 12, {}, nullptr, "12"},
        ShownCase{"WriteConversionTakesTheDefault", SCK_DECIMAL, "%n", 12, {}, nullptr, "12"},
        ShownCase{"HugeWidthTakesTheDefault", SCK_DECIMAL, "%100000d", 12, {}, nullptr, "12"},
        ShownCase{"HexDefault", SCK_HEX, "", 0xBEEF, {}, nullptr, "BEEF"},
        ShownCase{"HexFormat", SCK_HEX, "0x%04X", 0xAB, {}, nullptr, "0x00AB"},
        ShownCase{"CodeOfFourDigits", SCK_CODE, "", int(0xFFFF1234), {}, nullptr, "1234"},
        ShownCase{"NoCode", SCK_CODE, "", -1, {}, nullptr, ""},
        ShownCase{"CodeWithLeadingZeros", SCK_CODE, "", 0x00001234, {}, nullptr, "00001234"},
        ShownCase{"DateTime", SCK_DATETIME, "", 0, kMarch, nullptr, "07.03.2016 09:05"},
        ShownCase{"Date", SCK_DATE, "", 0, kMarch, nullptr, "07.03.2016"},
        ShownCase{"Time", SCK_TIME, "", 0, kMarch, nullptr, "09:05"},
        ShownCase{"OwnPattern", SCK_DATE, "yyyy/MM/dd %s", 0, kMarch, nullptr, "2016/03/07 %s"},
        ShownCase{"Before1990", SCK_DATE, "dd/MM", 0, At(1989, 12, 31, 23, 0), nullptr,
                  "--.--.----"},
        ShownCase{"TimeBefore1990", SCK_TIME, "", 0, At(1989, 1, 1, 0, 0), nullptr, "--:--"},
        ShownCase{"Callback", SCK_CALLBACK, "", 0, {}, FiveAndSixty, "5 and 60"},
        ShownCase{"CallbackReadWithinItsBuffer",
                  SCK_CALLBACK,
                  "",
                  0,
                  {},
                  Unterminated,
                  QByteArray(int(CSmartCell::kCallbackTextSize), 'x')},
        ShownCase{"NoCallback", SCK_CALLBACK, "", 0, {}, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, OptionOutsideTheListShowsTheFirstAndKeepsIt) {
    Fill(1, 1);
    const int seven = 7;
    // The value is set before any option exists, so 7 is accepted here and only proves to be out
    // of range later.
    table->SetCell(0, 0, SCK_OPTIONS, "", &seven);
    for (const char* o : {"Off", "On", "Auto"}) table->AddCellOption(0, 0, o);
    EXPECT_EQ(table->GetCell(0, 0)->DisplayText(), "Off");
    // Starting from -1 tells a value of 0 that was really read from a call that wrote nothing.
    int value = -1;
    table->GetCellValue(0, 0, &value, sizeof value);
    EXPECT_EQ(value, 0);
}

TEST_F(TableTest, OptionListTakesTwentyOptions) {
    Fill(1, 1);
    const int zero = 0;
    table->SetCell(0, 0, SCK_OPTIONS, "", &zero);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(table->AddCellOption(0, 0, "o")) << i;
    // The list is full at twenty, and the cell reports that by refusing, as a cell of another kind
    // does.
    EXPECT_FALSE(table->AddCellOption(0, 0, "twenty-first"));
    table->SetCellText(0, 1, "text");
    EXPECT_FALSE(table->AddCellOption(0, 1, "not a list"));
}

TEST_F(TableTest, TextValueIsCutToTheBuffer) {
    Fill(1, 1);
    table->SetCellText(0, 0, "Front door");
    char small[6] = {'#', '#', '#', '#', '#', '#'};
    // The buffer has six bytes but only five are offered. Four letters and the terminating zero
    // fill them, the result of 5 counts that zero, and the sixth byte keeps its mark.
    EXPECT_EQ(table->GetCellValue(0, 0, small, 5), 5u);
    EXPECT_STREQ(small, "Fron");
    EXPECT_EQ(small[5], '#');
    // There is no cell at row 5, column 5, so nothing is copied and the size is 0.
    EXPECT_EQ(table->GetCellValue(5, 5, small, sizeof small), 0u);
}

// Every kind on one page, drawn; the pixels of the box, radio, disabled and selected cells.
TEST_F(TableTest, EveryKindIsDrawn) {
    Fill(13, 2, 130);
    const int number = 1234, code = int(0xFFFF0739), option = 1, slot = 2;
    const BYTE on = 1, off = 0;
    const CTime t = CTimeFromDateTime(kMarch);
    table->SetCell(0, 0, SCK_TEXT, "Front door", nullptr);
    table->SetCell(1, 0, SCK_DECIMAL, "%d sec", &number);
    table->SetCell(2, 0, SCK_HEX, "", &number);
    table->SetCell(3, 0, SCK_CODE, "", &code);
    // Option 1 refers to the second entry, which is added only after the cell has been set.
    table->SetCell(4, 0, SCK_OPTIONS, "", &option);
    table->AddCellOption(4, 0, "Off");
    table->AddCellOption(4, 0, "On");
    table->SetCell(5, 0, SCK_CHECK, "", &on);
    table->SetCell(5, 1, SCK_CHECK, "", &off);
    table->SetCell(6, 0, SCK_RADIO, "", &on);
    table->SetCell(6, 1, SCK_RADIO, "", &off);
    table->SetCell(7, 0, SCK_DATETIME, "", &t);
    table->SetCell(8, 0, SCK_DATE, "", &t);
    table->SetCell(9, 0, SCK_TIME, "", &t);
    table->SetCell(10, 0, SCK_BUTTON, "Learn", reinterpret_cast<const void*>(&NoOp));
    table->SetCell(10, 1, SCK_BUTTON, "Read only", reinterpret_cast<const void*>(&NoOp));
    table->SetCellReadOnly(10, 1, TRUE);
    table->SetCell(11, 0, SCK_ICON, "", &slot);
    table->SetCell(12, 0, SCK_CALLBACK, "", reinterpret_cast<const void*>(&FiveAndSixty));
    table->SetCell(5, 1, SCK_CHECK, "", &off);
    table->SetCellDisabled(12, 1, TRUE);
    table->SetCell(12, 1, SCK_CHECK, "", &on);
    table->SetCellDisabled(12, 1, TRUE);
    table->SetCellText(0, 1, "selected");
    Show();
    // The cell is selected once the table is on the screen, as the highlight checked below needs
    // the list to have the focus.
    table->SelectCell(0, 1);
    Picture("table_every_kind");

    const QImage shot = table->DataList()->viewport()->grab().toImage();
    auto centre = [&](int r, int c) { return shot.pixelColor(CellPoint(r, c)); };
    // A disabled cell is grey, whatever its kind.
    EXPECT_EQ(centre(12, 1), GetSysColor(COLOR_GRAYTEXT));
    // The focus cell, with the list focused, takes the highlight.
    CRect sel;
    table->DataList()->GetSubItemRect(0, 1, LVIR_LABEL, &sel);
    // Three pixels in from the corner is inside the cell's edge but still clear of its text.
    EXPECT_EQ(shot.pixelColor(sel.left + 3, sel.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    // Boxes and radio cells show their strip slots: the ticked box differs from the clear.
    const QImage ticked = shot.copy(QRect(CellPoint(5, 0) - QPoint(10, 10), QSize(20, 20)));
    // Both squares are 20 by 20 around their cell's own point, so the same part of each box is
    // compared.
    const QImage clear = shot.copy(QRect(CellPoint(5, 1) - QPoint(10, 10), QSize(20, 20)));
    EXPECT_NE(ticked, clear);
    EXPECT_EQ(centre(2, 1), ToQColor(CSmartCell::kDefaultBackground)) << "no cell: background";
}

TEST_F(TableTest, DisabledBoxShowsOnlyTheGreyFill) {
    Fill(1, 2);
    // The box is ticked, so a mark drawn in spite of the disabled state would break the even grey.
    const BYTE on = 1;
    table->SetCell(0, 0, SCK_CHECK, "", &on);
    table->SetCellDisabled(0, 0, TRUE);
    Show();
    const QImage shot = Data()->grab().toImage();
    CRect r;
    table->DataList()->GetSubItemRect(0, 0, LVIR_LABEL, &r);
    const QColor grey = GetSysColor(COLOR_GRAYTEXT);
    // One pixel is left out on each side for the cell's border. The assertion stops at the first
    // wrong pixel, which keeps a failure from printing a line for each of them.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x)
            ASSERT_EQ(shot.pixelColor(x, y), grey) << x << "," << y;
}

}  // namespace
