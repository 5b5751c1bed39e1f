// The memory log's lines: their order, the filter, the icons, the filter panel and the saved
// text.

#include <gtest/gtest.h>

#include "orvanta/monitor/memorylog.h"
#include "orvanta/monitor/tests/monitorfake.h"

namespace {

using namespace monitortest;

class MemoryLogLines : public MonitorUnitTest {};

// Line gives null for a number out of range and the result is not checked here, so the numbers
// must come from the same list of lines.
std::vector<std::string> Texts(const LogLines& lines, const std::vector<int>& numbers) {
    std::vector<std::string> texts;
    for (int n : numbers) texts.push_back(lines.Line(n)->text.toStdString());
    return texts;
}

// The order does not follow the times: record 2 is an hour earlier than record 1 and still stands
// after it, while the live line, added third, goes to the head.
TEST_F(MemoryLogLines, NewEventsFirstRecordsInArrivalOrder) {
    LogLines lines;
    lines.Add(QStringLiteral("01.02.2024  10:00:00 - record 1"), 1, false);
    lines.Add(QStringLiteral("01.02.2024  09:00:00 - record 2"), 2, false);
    // Only the first " - " parts the time from the text; the later dash stays in the text, giving
    // "live - with a dash".
    lines.Add(QStringLiteral("01.02.2024  11:00:00 - live - with a dash"), 4, true);
    // Without a separator the whole line becomes the text and the time stays empty, as the check
    // of place 3 shows.
    lines.Add(QStringLiteral("no time here"), 32, false);
    const std::vector<std::string> expected = {"live - with a dash", "record 1", "record 2",
                                               "no time here"};
    EXPECT_EQ(Texts(lines, lines.Filtered(kLogFilterAll)), expected);
    // NumberAt turns a place in the shown order into the number that Line takes.
    EXPECT_EQ(lines.Line(lines.NumberAt(0))->time, QStringLiteral("01.02.2024  11:00:00"));
    EXPECT_EQ(lines.Line(lines.NumberAt(3))->time, QString());
    // A number past the end or below zero gives null.
    EXPECT_EQ(lines.Line(99), nullptr);
    EXPECT_EQ(lines.Line(-1), nullptr);
}

// A new event that came while the log was on its way, and that the log holds too (the panel
// logged it before it took its log), shows once, as the new event at the head. A record of
// another time or text stays, as does a second record the same as the one matched.
TEST_F(MemoryLogLines, ARecordThatANewEventShowsAlreadyIsNotAddedAgain) {
    LogLines lines;
    lines.Add(QStringLiteral("01.02.2024  11:00:00 - Zone 3 Alarm"), 1, true);
    // Same time and text as the new event above, so this record is the one left out.
    lines.Add(QStringLiteral("01.02.2024  11:00:00 - Zone 3 Alarm"), 1, false);
    lines.Add(QStringLiteral("01.02.2024  11:00:00 - Zone 4 Alarm"), 1, false);
    lines.Add(QStringLiteral("01.02.2024  10:59:00 - Zone 3 Alarm"), 1, false);
    // The new event has had its match by now, so this equal record stays: five lines added, four
    // kept.
    lines.Add(QStringLiteral("01.02.2024  11:00:00 - Zone 3 Alarm"), 1, false);
    const std::vector<std::string> expected = {"Zone 3 Alarm", "Zone 4 Alarm", "Zone 3 Alarm",
                                               "Zone 3 Alarm"};
    EXPECT_EQ(Texts(lines, lines.Filtered(kLogFilterAll)), expected);
    EXPECT_EQ(lines.Count(), 4);
    // Places 2 and 3 have the same text, so only their times prove that both records were kept in
    // the order they came.
    EXPECT_EQ(lines.Line(lines.NumberAt(2))->time, QStringLiteral("01.02.2024  10:59:00"));
    EXPECT_EQ(lines.Line(lines.NumberAt(3))->time, QStringLiteral("01.02.2024  11:00:00"));
}

// The low byte must equal the filter; sharing a bit is not enough, so filter 2 hides category 3.
// Higher bits are ignored: 0x104 has the low byte 4 and passes filter 4, and 0x80000001 passes
// filter 1. Filters 64 and 100 show lines whose low byte differs from them.
TEST_F(MemoryLogLines, FilterByTheCategorysLowByte) {
    struct Case {
        int filter, category;
        bool shown;
    } cases[] = {
        {64, 0, true}, {64, 3, true},    {100, 1, true}, {1, 1, true}, {1, int(0x80000001u), true},
        {1, 2, false}, {32, 0x20, true}, {2, 3, false},  {0, 0, true}, {4, 0x104, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LogFilterShows(c.filter, c.category), c.shown)
            << "filter " << c.filter << " category " << c.category;
}

// A single low bit n gives icon n when the top bit is set and 6 + n when it is not: 0x20 is bit 5,
// so icon 5 or 11. A low part that is zero, has two bits set or is 0x40 falls back to 6 with the
// top bit and to 12 without it.
TEST_F(MemoryLogLines, CategoryIcons) {
    struct Case {
        unsigned category;
        int icon;
    } cases[] = {{0x80000001u, 0}, {0x80000020u, 5}, {0x1, 6},  {0x20, 11},       {0x80000003u, 6},
                 {0x80000000u, 6}, {0x3, 12},        {0x0, 12}, {0x80000040u, 6}, {0x10, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(LogIconIndex(int(c.category)), c.icon) << std::hex << c.category;
}

TEST_F(MemoryLogLines, FilterPanelMarkup) {
    const QByteArray m = BuildLogFilterMarkup();
    EXPECT_TRUE(
        m.startsWith("<table border=1 align=left valign=vcenter><tr border=0><td colspan=2 "
                     "align=center><font color=green size=14pt style=b>Filter for log"
                     "</font></td></tr>"));
    // In both rows checked the image index is 24 plus the message number: 27 for flt3 and 30 for
    // flt6.
    EXPECT_TRUE(
        m.contains("<tr border=0><td><font size=12pt> <a msg=\"flt3\"><ilst index=27></a>"
                   " </font></td><td><font size=12pt><a msg=\"flt3\">Bypasses/Disables</a>"
                   " </font></td></tr>"));
    EXPECT_TRUE(
        m.endsWith("<tr border=0><td><font size=12pt> <a msg=\"flt6\"><ilst index=30></a>"
                   " </font></td><td><font size=12pt><a msg=\"flt6\">Remove filter</a>"
                   " </font></td></tr></table>"));
    // Each filter has its link twice, once around the icon and once around the title, so 14 links
    // make seven rows.
    EXPECT_EQ(m.count("<a msg=\"flt"), 14);
}

TEST_F(MemoryLogLines, SavedTextHoldsTheShownLinesWithCrLf) {
    LogLines lines;
    lines.Add(QStringLiteral("t1 - alarm"), 1, false);
    lines.Add(QStringLiteral("t2 - trouble"), 2, false);
    lines.Add(QStringLiteral("t3 - alarm again"), 1, false);
    // Filter 1 drops the line of category 2, and the " - " of the added line is written as " : ".
    EXPECT_EQ(MemoryLogFileText(lines, lines.Filtered(1)), "t1 : alarm\r\nt3 : alarm again\r\n");
    // No line has category 16, so the text is empty, without even a line end.
    EXPECT_EQ(MemoryLogFileText(lines, lines.Filtered(16)), "");
    UseInterfaceLanguage(2);
    LogLines hebrew;
    hebrew.Add(QString::fromUtf8("t - \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), 1, false);
    // Hebrew letters are saved as one byte each, not as UTF-8: the pair D7 A9 becomes F9.
    EXPECT_EQ(MemoryLogFileText(hebrew, hebrew.Filtered(64)), "t : \xF9\xEC\xE5\xED\r\n");
}

// The library's mirrored brackets around names, and only those, as an English line has them.
TEST(NameBrackets, AreTurnedAsWritten) {
    struct Case {
        const char* text;
        const char* written;
    };
    // A name arrives between ")" and "(", and both are turned. In ")x(y(" the inner "(" is kept
    // and the last one closes the name, giving "(x(y)". An empty pair, or a ")" with no "(" after
    // it, is left alone.
    const Case cases[] = {
        {"Zone 5 )Back door( Near Alarm in Area 1 )House(",
         "Zone 5 (Back door) Near Alarm in Area 1 (House)"},
        {"Area 1 )House( Armed by User 3 )Lior(", "Area 1 (House) Armed by User 3 (Lior)"},
        // A name with brackets of its own keeps them.
        {"Zone 2 )Door (A)( Tamper", "Zone 2 (Door (A)) Tamper"},
        {"Zone 2 )x(y( Bypass", "Zone 2 (x(y) Bypass"},
        // The panel's own brackets, and texts with no name, stay.
        {"Communication (Ethernet) Fail", "Communication (Ethernet) Fail"},
        {"Zone 5 Alarm in Area 1", "Zone 5 Alarm in Area 1"},
        {"Zone 5 )( Alarm", "Zone 5 )( Alarm"},
        {"Zone 5 )open", "Zone 5 )open"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameBracketsAsWritten(QString::fromLatin1(c.text)).toStdString(), c.written)
            << c.text;
}

TEST_F(MemoryLogLines, SavedHebrewTextHasTheNamesBracketsAsWritten) {
    UseInterfaceLanguage(2);
    LogLines lines;
    lines.Add(QStringLiteral("t1 - Zone 5 )Back door( Alarm in Area 1 )House("), 1, false);
    lines.Add(QString::fromUtf8("t2 - Zone 3 )\xD7\x93\xD7\x9C\xD7\xAA( Alarm"), 1, false);
    // Turning the brackets and writing one byte per letter both apply to the second line, where D7
    // 93 becomes E3. The first line shows that two names in one line are both turned.
    EXPECT_EQ(MemoryLogFileText(lines, lines.Filtered(64)),
              "t1 : Zone 5 (Back door) Alarm in Area 1 (House)\r\n"
              "t2 : Zone 3 (\xE3\xEC\xFA) Alarm\r\n");
    // In English the text is written as it came.
    UseInterfaceLanguage(0);
    // A new list, so that the line is both added and saved under language 0.
    LogLines english;
    english.Add(QStringLiteral("t - Zone 5 )x( Alarm"), 1, false);
    EXPECT_EQ(MemoryLogFileText(english, english.Filtered(64)), "t : Zone 5 )x( Alarm\r\n");
}

}  // namespace
