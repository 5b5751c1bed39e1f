// The event-text formatter: placeholders and names, time formats, the codes outside the table,
// the line flags, the language, and element numbers outside their tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/eventtext.h"
#include "halvoranlink/commands/tests/eventrecorder.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
namespace cf = paneldata::cfg;
using halvoranlink::EventLogLine;
using halvoranlink::EventLogRecord;
using halvoranlink::MemoryTransport;

// 2024-03-05 14:07:09 UTC
constexpr uint32_t kTime = 1709647629;

// The event-text language outlives a test, so it is set to 0 both before and after each one, and a
// test that changes it leaves nothing behind. Event returns only what follows the time, so texts
// compare without the date.
class EventText : public testing::Test {
protected:
    void SetUp() override { halvoranlink::SetEventTextLanguage(0); }
    void TearDown() override { halvoranlink::SetEventTextLanguage(0); }
    static std::string Event(uint16_t code, uint8_t p1, uint8_t p2) {
        const std::string line = EventLogLine({kTime, code, p1, p2}).value_or("<none>");
        // The time holds dots and colons but no dash, so the first match is the separator, and the
        // 3 skips its length.
        const size_t dash = line.find(" - ");
        return dash == std::string::npos ? line : line.substr(dash + 3);
    }
    MemoryTransport link;  // default names in the live configuration
};

struct TextCase {
    const char* name;
    uint16_t code;
    uint8_t p1;
    uint8_t p2;
    const char* expected;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// Where a text uses one parameter, the other mostly holds a different number, so that reading the
// wrong one shows: code 1100 with 9 and 4 must give keypad 4. In the BeyondTable rows the number
// has no name to go with it and must stand alone.
const TextCase kTextCases[] = {
    {"AreaAndUser", 3401, 2, 5, "Area 2 Armed by User 5"},
    {"ZoneAndAreaFromBothParameters", 1130, 1, 3, "Zone 3 Alarm in Area 1"},
    {"NumberFromSecondParameter", 1100, 9, 4, "Medical Alarm from keypad 4"},
    {"NumberFromFirstParameter", 1338, 3, 9, "Keypad 3 Battery Low"},
    {"AreaThenNumber", 3400, 2, 6, "Area 2 Armed by Keypad 6"},
    {"SecondParameterOnly", 4022, 9, 6, "Missing Keypad 6"},
    {"OutputBySecondParameter", 4023, 9, 2, "Radio Output 2 Battery Low"},
    {"OutputAndUser", 4001, 3, 7, "Output 3 activated by User 7"},
    {"ChannelEthernet", 1351, 0, 2, "Communication (Ethernet) Fail"},
    {"ChannelPSTN", 1351, 0, 3, "Communication (PSTN) Fail"},
    {"ChannelGPRS", 1351, 0, 9, "Communication (GPRS) Fail"},
    {"ChannelOther", 1351, 0, 5, "Communication (GSM) Fail"},
    {"ModuleRF", 4028, 0, 1, "RF Module Failed"},
    {"ModuleCanBus", 4028, 0, 2, "CAN Bus Module Failed"},
    {"ModuleBeyondTable", 4028, 0, 7, "7 Failed"},
    {"NoPlaceholder", 1302, 5, 5, "Low System Battery"},
    {"AreaZeroHasNoName", 3401, 0, 5, "Area 0 Armed by User 5"},
    {"AreaBeyondTable", 3401, 200, 5, "Area 200 Armed by User 5"},
    {"UserBeyondTable", 3401, 1, 255, "Area 1 Armed by User 255"},
    {"ZoneBeyondTable", 1130, 4, 33, "Zone 33 Alarm in Area 4"},
    {"OutputBeyondTable", 4001, 17, 1, "Output 17 activated by User 1"},
};

class EventTexts : public EventText, public testing::WithParamInterface<TextCase> {};

TEST_P(EventTexts, PlaceholdersAreFilledFromTheirParameters) {
    const TextCase& c = GetParam();
    EXPECT_EQ(Event(c.code, c.p1, c.p2), c.expected);
}

// GoogleTest needs these names unique and made of letters, digits and underscores, so each new
// row's name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Table, EventTexts, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Names lie 16 bytes apart, so element n is at 16 * (n - 1): user 5 at 16 * 4. Zone 3 is named
// just as its numbered text and zone 4 has an empty name, so neither gets brackets.
TEST_F(EventText, NamesFollowTheNumberedTextUnlessTheyRepeatIt) {
    commandtest::PutName(pd::CFG, cf::area_name + 16 * 1, "Office");
    commandtest::PutName(pd::CFG, cf::user_name + 16 * 4, "Dana");
    commandtest::PutName(pd::CFG, cf::zone_name + 16 * 2, "Zone 3");
    commandtest::PutName(pd::CFG, cf::zone_name + 16 * 3, "");
    EXPECT_EQ(Event(3401, 2, 5), "Area 2 (Office) Armed by User 5 (Dana)");
    EXPECT_EQ(Event(1130, 2, 3), "Zone 3 Alarm in Area 2 (Office)");
    EXPECT_EQ(Event(1130, 1, 4), "Zone 4 Alarm in Area 1");
}

TEST_F(EventText, AFullSixteenCharacterNameIsCutThere) {
    // All 16 bytes are filled, leaving no terminator, and the next name follows directly. A
    // formatter that read on to a zero byte would add the Ys of output 2.
    std::memset(pd::CFG + cf::output_name, 'X', 16);
    std::memset(pd::CFG + cf::output_name + 16, 'Y', 16);
    EXPECT_EQ(Event(4001, 1, 40), "Output 1 (XXXXXXXXXXXXXXXX) activated by User 40");
}

TEST_F(EventText, HebrewMirrorsTheBracketsOfANamedElement) {
    commandtest::PutName(pd::CFG, cf::area_name, "Shop");
    ASSERT_TRUE(halvoranlink::SetEventTextLanguage(pd::kLangHebrew));
    // The expected start comes from the language table, its %d replaced by the area number. rfind
    // with position 0 matches only at the very start, so the rest of the line is left open.
    std::string numbered = pd::LanguageText(pd::kLangHebrew, 94);
    numbered.replace(numbered.find("%d"), 2, "1");
    EXPECT_EQ(Event(3401, 1, 40).rfind(numbered + " )Shop(", 0), 0u) << Event(3401, 1, 40);
}

TEST_F(EventText, TimeFollowsTheConfiguredDateFormat) {
    // 5 March tells the orders apart: 0 puts the month first, 03.05, and 1 the day, 05.03.
    pd::WriteU32(cf::kNo, cf::alt_flags_date_format, 0);
    EXPECT_EQ(EventLogLine({kTime, 1302, 0, 0}).value(), "03.05.2024  14:07:09 - Low System Battery");
    pd::WriteU32(cf::kNo, cf::alt_flags_date_format, 1);
    EXPECT_EQ(EventLogLine({kTime, 1302, 0, 0}).value(), "05.03.2024  14:07:09 - Low System Battery");
}

// 999 and 10000 lie on either side of the four-digit codes and read alike, with a fixed text in
// place of the time. 1999 has four digits but no entry, so the code itself is shown. 0xFFFF leaves
// the time part empty, and 8011 gives no line at all.
TEST_F(EventText, CodesOutsideTheTableStillGiveALine) {
    EXPECT_EQ(EventLogLine({kTime, 0xFFFF, 1, 1}).value(),
              std::string(" - ") + pd::LanguageText(0, 243));
    EXPECT_EQ(EventLogLine({kTime, 999, 1, 1}).value(),
              std::string(pd::LanguageText(0, 636)) + " - " + pd::LanguageText(0, 635));
    EXPECT_EQ(EventLogLine({kTime, 10000, 1, 1}).value(),
              std::string(pd::LanguageText(0, 636)) + " - " + pd::LanguageText(0, 635));
    EXPECT_EQ(EventLogLine({kTime, 1999, 1, 1}).value(),
              std::string("CID = 1999 - ") + pd::LanguageText(0, 825));
    EXPECT_FALSE(EventLogLine({kTime, 8011, 1, 1}).has_value());
}

TEST_F(EventText, FormatterWritesNothingWithoutBuffers) {
    char time[halvoranlink::kEventTextSize] = "keep";
    const EventLogRecord record{kTime, 1302, 0, 0};
    EXPECT_FALSE(halvoranlink::FormatEventLogRecord(&record, time, nullptr));
    EXPECT_FALSE(halvoranlink::FormatEventLogRecord(nullptr, time, time));
    EXPECT_STREQ(time, "keep");
}

struct FlagCase {
    uint16_t code;
    int expected;
};

// The top bit runs opposite ways: 3401 sets it and 1401 does not, while 1130 sets it and 3130 does
// not. The casts are needed because a value with that bit doesn't fit an int, and braces refuse
// the narrowing.
TEST(EventLineFlags, CategoryWithTheSignBitForAlarmsAndOpenings) {
    const FlagCase cases[] = {
        {3401, int(0x80000004u)},  // armed: code / 100 is 34
        {1401, 0x4},               // disarmed: 14xx keeps the bit clear
        {1130, int(0x80000001u)},  // 1xxx alarm
        {3130, 0x1},               // 3xxx restore
        {4022, int(0x80000002u)},  // 4xxx panel event
        {8022, 0x2},
        {1999, 0x20},              // not in the table
        {0xFFFF, 0x20},
    };
    for (const FlagCase& c : cases)
        EXPECT_EQ(halvoranlink::EventLineFlags(c.code), c.expected) << c.code;
}

TEST(EventTextLanguage, OnlyThePanelLanguagesAreKept) {
    // 14 is the highest language accepted; 15 and -1 lie just outside, and a refused call must
    // leave the 14 in place.
    ASSERT_TRUE(halvoranlink::SetEventTextLanguage(14));
    EXPECT_EQ(halvoranlink::GetEventTextLanguage(), 14);
    EXPECT_FALSE(halvoranlink::SetEventTextLanguage(15));
    EXPECT_FALSE(halvoranlink::SetEventTextLanguage(-1));
    EXPECT_EQ(halvoranlink::GetEventTextLanguage(), 14);
    halvoranlink::SetEventTextLanguage(0);
}

TEST(EventTextLanguage, GetMemoryLogTakesALanguageOutsideTheTablesAsEnglish) {
    {
        MemoryTransport link;
        GetMemoryLog(3);
        EXPECT_EQ(halvoranlink::GetEventTextLanguage(), 3);
    }
    for (int bad : {15, -1, 99, 1000000, int(0x80000000u)}) {
        MemoryTransport link;  // a new connection: no log on its way
        // Starting from 3 shows that the call really sets 0 and does not just leave the language
        // as it was.
        halvoranlink::SetEventTextLanguage(3);
        GetMemoryLog(bad);
        EXPECT_EQ(halvoranlink::GetEventTextLanguage(), 0) << bad;
        EXPECT_EQ(link.Frames().size(), 1u) << bad << ": the log is asked for";
    }
    GetMemoryLog(0);
}

}  // namespace
