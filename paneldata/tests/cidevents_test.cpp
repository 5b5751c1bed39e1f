/*
 * Checks the lookup from event code to category and text number, and the GSM status texts. The
 * built-in table is tested for known codes, for unknown ones and for the form of each record. A
 * small local table then tests the search itself, where duplicates and the count can be
 * controlled.
 */
#include "paneldata/cidevents.h"

#include <gtest/gtest.h>

#include <set>

#include "paneldata/gsmstatus.h"
#include "paneldata/languagetexts.h"

namespace paneldata {

TEST(CidEventTable, KnownCodes) {
    const struct {
        int32_t code;
        uint8_t category;
        uint16_t text;
    } cases[] = {{1100, kCidAlarm, 224},     {3407, kCidOpenClose, 189}, {1338, kCidTrouble, 814},
                 {1570, kCidBypass, 180},    {1602, kCidTest, 222},      {10000, kCidOther, 665},
                 {8010, kCidAlarm, 232},     {4029, kCidBypass, 858}};
    for (const auto& c : cases) {
        const CidEvent* e = FindCidEvent(c.code);
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(e->category, c.category) << c.code;
        EXPECT_EQ(e->textNo, c.text) << c.code;
    }
    // Follows the text number into the language table, so a shift in either table shows up here.
    EXPECT_STREQ(LanguageText(kLangEnglish, FindCidEvent(8014)->textNo), "Remote access disconnected");
}

TEST(CidEventTable, EveryRecordIsWellFormed) {
    std::set<int32_t> codes;
    for (const CidEvent& e : CidEventTable) {
        EXPECT_TRUE(codes.insert(e.code).second) << "code " << e.code << " listed twice";
        EXPECT_EQ(e.reserved, 0) << e.code;
        // The category must be a single bit from 1 to 32: e & (e - 1) clears the lowest set bit,
        // so 4 gives 0 but 6 gives 4.
        EXPECT_TRUE(e.category != 0 && (e.category & (e.category - 1)) == 0 && e.category <= 32) << e.code;
        EXPECT_LT(e.textNo, kLanguageTextCount) << e.code;
    }
}

TEST(CidEventTable, UnknownCodesHaveNoRecord) {
    // 1101, 3408, 9999 and 10001 lie right beside listed codes, which catches a search that
    // settles for the nearest one.
    for (int32_t code : {0, -1, 1101, 3408, 9999, 10001}) EXPECT_EQ(FindCidEvent(code), nullptr) << code;
}

TEST(CidEventTable, TheFirstRecordWithACodeWins) {
    // Code 1130 stands at both ends and the codes are unsorted, so the result depends on table
    // order alone.
    const CidEvent table[] = {{1130, 1, 0, 232}, {1400, 4, 0, 184}, {1130, 2, 0, 99}};
    EXPECT_EQ(FindCidEvent(table, 3, 1130), &table[0]);
    EXPECT_EQ(FindCidEvent(table, 3, 1400), &table[1]);
    EXPECT_EQ(FindCidEvent(table, 1, 1400), nullptr) << "looked past the count";
    EXPECT_EQ(FindCidEvent(nullptr, 3, 1130), nullptr);
}

TEST(GsmStatusText, CodesAndTheLastText) {
    const struct {
        unsigned code;
        const char* text;
    } cases[] = {{0, "All OK"},  {2, "SIM not insert"}, {10, "RSSI Low"},
                 {11, "Error"},  {12, "Error"},         {0xFFFFFFFFu, "Error"}};
    for (const auto& c : cases) EXPECT_STREQ(GetGsmStatusText(c.code), c.text) << c.code;
}

}  // namespace paneldata
