// The value conversions of the cells: the one-number formatter, the bounded readers, the
// date patterns, the grid's stored texts and the packing of digit codes.

#include <gtest/gtest.h>

#include "orvanta/controls/cellformat.h"
#include "orvanta/controls/filterphonechars.h"
#include "orvanta/controls/gridvalues.h"
#include "orvanta/controls/packdigitstring.h"

namespace {

// A format, the value to show, the fallback format, and the text expected from them.
struct FormatCase {
    const char* name;
    QByteArray format;
    int value;
    const char* fallback;
    QByteArray shown;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, ShowsOneNumber) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatCellNumber(c.format, c.value, c.fallback), c.shown);
}

// A format is used only if it holds exactly one integer conversion with a short width and
// precision; otherwise the fallback formats the value. So "%f" with the fallback "%X" shows 12 as
// "C", and "%d %d" shows it once. "%%" is plain text and does not count as a conversion, and the l
// modifier changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormat,
    ::testing::Values(
        FormatCase{"Empty", "", 5, "%d", "5"}, FormatCase{"Unit", "%d min", 5, "%d", "5 min"},
        FormatCase{"PrefixAndPercent", "100%% = %u", 7, "%d", "100% = 7"},
        FormatCase{"Flags", "%+05d", 42, "%d", "+0042"},
        FormatCase{"Precision", "%.3d", 4, "%d", "004"},
        FormatCase{"LongModifierIgnored", "%ld", 9, "%d", "9"},
        FormatCase{"Hex", "%04x", 0xAB, "%X", "00ab"}, FormatCase{"Octal", "%o", 8, "%d", "10"},
        FormatCase{"String", "%s", 12, "%d", "12"}, FormatCase{"Float", "%f", 12, "%X", "C"},
        FormatCase{"StarWidth", "%*d", 12, "%d", "12"},
        FormatCase{"WriteBack", "x%n", 12, "%d", "12"},
        FormatCase{"TwoNumbers", "%d %d", 12, "%d", "12"},
        FormatCase{"WidthOfThreeDigits", "%100d", 12, "%d", "12"},
        FormatCase{"PrecisionOfThreeDigits", "%.100d", 12, "%d", "12"},
        FormatCase{"LonePercent", "50%", 3, "%d", "3"},
        FormatCase{"NoConversion", "sec", 3, "%d", "3"},
        FormatCase{"NegativeUnsigned", "%u", -1, "%d", "4294967295"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellReaders, DecimalReadsAtMostNineCharacters) {
    EXPECT_EQ(ReadCellDecimal(""), 0);
    EXPECT_EQ(ReadCellDecimal("-"), 0);
    EXPECT_EQ(ReadCellDecimal("--5"), 0);
    EXPECT_EQ(ReadCellDecimal("123"), 123);
    // The sign counts among the nine characters, so eight digits remain here and nine in the next
    // line.
    EXPECT_EQ(ReadCellDecimal("-12345678901"), -12345678);
    EXPECT_EQ(ReadCellDecimal("999999999999"), 999999999);
    // Reading stops at the first character that does not belong to the number.
    EXPECT_EQ(ReadCellDecimal("12-3"), 12);
}

TEST(CellReaders, HexAndCode) {
    EXPECT_EQ(ReadCellHex(""), 0u);
    EXPECT_EQ(ReadCellHex("fF"), 0xFFu);
    EXPECT_EQ(ReadCellHex("FFFFFFFF"), 0xFFFFFFFFu);
    // A value over 32 bits gives the highest one, not its low digits, which would be 0.
    EXPECT_EQ(ReadCellHex("100000000"), 0xFFFFFFFFu);
    EXPECT_EQ(ReadCellCode(""), 0xFFFFFFFFu);
    // A code holds one digit in each four bits, set to the right, with F in the unused places:
    // "58" becomes FFFFFF58.
    EXPECT_EQ(ReadCellCode("58"), 0xFFFFFF58u);
    // Only the first eight digits are read, whereas PackDigitString below keeps the last eight.
    EXPECT_EQ(ReadCellCode("0123456789"), 0x01234567u);
    // The leading F places are left out, but zeros are digits: FFFF0739 shows "0739", while
    // 00000012 shows all eight.
    EXPECT_EQ(FormatCellCode(0xFFFF0739), "0739");
    EXPECT_EQ(FormatCellCode(0xFFFFFFFF), "");
    EXPECT_EQ(FormatCellCode(0x00000012), "00000012");
}

TEST(CellDates, PatternFieldsInTheirOrder) {
    const CTime t = CTimeFromDateTime(QDateTime(QDate(2024, 2, 9), QTime(7, 5)));
    EXPECT_EQ(FormatCellDate("dd.MM.yyyy HH:mm", t), "09.02.2024 07:05");
    // The first two letters form the day field and the third is left over as plain text.
    EXPECT_EQ(FormatCellDate("ddd", t), "09d");
    EXPECT_EQ(FormatCellDate("%d %s %n", t), "%d %s %n") << "other characters as they are";
    EXPECT_EQ(FormatCellDate(QByteArray("\x01-\x03", 3), t), "-") << "no control characters";
}

TEST(PackDigits, LastDigitLowest) {
    EXPECT_EQ(PackDigitString("58", TRUE), 0xFFFFFF58u);
    EXPECT_EQ(PackDigitString("58", FALSE), 0x58u);
    EXPECT_EQ(PackDigitString("", TRUE), 0xFFFFFFFFu);
    EXPECT_EQ(PackDigitString("", FALSE), 0u);
    // The letter still takes up a place, so the digits are 1, 0 and 3.
    EXPECT_EQ(PackDigitString("1a3", TRUE), 0xFFFFF103u) << "a non-digit counts as 0";
    // Each new digit moves the others up by four bits, so the ninth pushes the leading 1 out.
    EXPECT_EQ(PackDigitString("123456789", TRUE), 0x23456789u) << "the last 8 digits remain";
    EXPECT_EQ(PackDigitString(nullptr, TRUE), 0xFFFFFFFFu);
}

TEST(PhoneChars, KeepsOnlyDiallerCharacters) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"+972 (3) 555-1234", "+972 (3) 555-1234"},
        {"03*555#12,W", "0355512"},
        {"abc", ""},
        {"", ""},
        {"1\xc3\xa9" "2", "12"},  // a letter outside ASCII
    };
    // Digits, '+', spaces, brackets and '-' pass; '*', '#', ',' and letters are dropped. The
    // filter changes the string in place.
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.typed);
        FilterPhoneChars(text);
        EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.typed;
    }
}

// An edit's new characters pass the filter, what was there before stays, and the cursor moves
// past what the filter took out.
TEST(PhoneChars, OnlyWhatAnEditPutInIsFiltered) {
    // The cursor goes in as it stands after the edit and comes back less the characters removed
    // before it: "103a4" at 5 loses the 'a' and gives 4. A stored ';' or ',' stays unless the edit
    // replaced it, as the paste over "555;ATZ" does.
    const struct {
        const char* before;
        const char* after;
        int cursor;
        const char* kept;
        int keptCursor;
    } cases[] = {
        {"103", "103a4", 5, "1034", 4},                 // typed at the end
        {"555;ATZ", "+1 (2);x", 8, "+1 (2)", 6},        // a paste over everything
        {"55;5", "55;a75", 5, "55;75", 4},              // typed into a stored number
        {"9,555", "9,5W55", 4, "9,555", 3},             // a key left out, the stored ',' kept
        {"55;5", "55;", 3, "55;", 3},                   // a deletion keeps the rest
        {"", "ATDT;", 5, "", 0},
    };
    for (const auto& c : cases) {
        // A copy, because the function writes the corrected cursor back through this argument.
        int cursor = c.cursor;
        EXPECT_EQ(FilterTypedPhoneChars(QString::fromLatin1(c.before), QString::fromLatin1(c.after),
                                        cursor),
                  QString::fromLatin1(c.kept))
            << c.after;
        EXPECT_EQ(cursor, c.keptCursor) << c.after;
    }
}

TEST(GridValues, PickerFields) {
    const QTime noon(12, 0);
    // A day past the month's end runs on into the next month: February 2016 has 29 days, so the
    // 31st becomes 2 March.
    EXPECT_EQ(GridPickerDate("31.02.2016", noon).date(), QDate(2016, 3, 2));
    EXPECT_EQ(GridPickerDate("29.02.2016", noon).date(), QDate(2016, 2, 29));
    // Each field falls back by itself: month 13 becomes January and year 2150 becomes 2014, while
    // day 15 stays.
    EXPECT_EQ(GridPickerDate("15.13.2150", noon).date(), QDate(2014, 1, 15));
    EXPECT_EQ(GridPickerDate("", noon).date(), QDate(2014, 1, 1));
    EXPECT_EQ(GridPickerDate("5.x.2020", noon).date(), QDate(2014, 1, 5));
    // A number too long to read falls back to day 1.
    EXPECT_EQ(GridPickerDate("99999999999999.1.2020", noon).date(), QDate(2020, 1, 1));
    EXPECT_EQ(GridPickerDate("1.1.2020", noon).time(), noon);
    const QDate day(2020, 5, 5);
    EXPECT_EQ(GridPickerTime("7:30:00", day), QDateTime(day, QTime(7, 30)));
    // Hours past 23 carry into the next day: 25:00 is 01:00 a day later.
    EXPECT_EQ(GridPickerTime("25:00:00", day), QDateTime(day.addDays(1), QTime(1, 0)));
    EXPECT_EQ(GridPickerTime("", day), QDateTime(day, QTime(0, 0)));
    // The typed digits replace only the first field of the text; with nothing typed the text stays
    // as it was.
    EXPECT_EQ(GridPickerText("03.11.2016", "07"), "07.11.2016");
    EXPECT_EQ(GridPickerText("12:30:00", ""), "12:30:00");
}

}  // namespace
