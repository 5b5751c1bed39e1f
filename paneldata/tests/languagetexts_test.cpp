/*
 * Checks the language tables: selected English texts by number, a text in every place of every
 * table, and an empty text for lookups outside them.
 */
#include "paneldata/languagetexts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace paneldata {

TEST(LanguageTexts, EnglishTextsThatOtherCodeDependsOn) {
    struct Case {
        int number;
        const char* text;
    };
    // Several entries are printf formats, so a changed placeholder would no longer match the
    // arguments given to it. Numbers are positions, so a text inserted in the middle shifts all
    // later ones.
    const Case cases[] = {
        {0, "Users"},
        {89, "Output %d"},
        {94, "Area %d"},
        {95, "Zone %d"},
        {96, "User %d"},
        {603, "RSSI:%-16d"},
        {604, "Prov:%-16s"},
        {605, "Stat:%-16s"},
        {606, "IP  :%d.%d.%d.%d"},
        {607, "Mask:%d.%d.%d.%d"},
        {608, "Gatw:%d.%d.%d.%d"},
        {753, "Remote access disconnected"},
        {777, "Secutiry type"},
        {825, "Unrecognized event"},
        {873, "Czech"},
    };
    for (const Case& c : cases) EXPECT_STREQ(LanguageText(kLangEnglish, c.number), c.text) << c.number;
}

TEST(LanguageTexts, EveryTableIsCompleteAndFallsBackToEnglish) {
    for (int l = 0; l < kLanguageCount; ++l) {
        for (int n = 0; n < kLanguageTextCount; ++n) {
            // Has to be an ASSERT, since the string comparison below cannot take a null pointer.
            ASSERT_NE(LanguageTexts[l][n], nullptr) << l << ":" << n;
            // No translation is in yet: every table holds the English text in every place.
            ASSERT_STREQ(LanguageTexts[l][n], LanguageTexts[kLangEnglish][n]) << l << ":" << n;
        }
    }
}

TEST(LanguageTexts, LookupsOutsideTheTablesGiveAnEmptyText) {
    // Languages run from 0 to 14 and texts from 0 to 873, so 15 and 874 are the first values
    // outside.
    const int outside[][2] = {{-1, 0}, {15, 0}, {0, -1}, {0, 874}, {14, 874}, {1000, 5}};
    for (const auto& c : outside) EXPECT_STREQ(LanguageText(c[0], c[1]), "") << c[0] << ":" << c[1];
    EXPECT_STREQ(LanguageText(kLangCzech, 873), "Czech");
}

}  // namespace paneldata
