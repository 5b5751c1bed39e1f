// The interface texts and the interface language.

#include <gtest/gtest.h>

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/profile.h"
#include "orvanta/tests/testsupport.h"

class InterfaceTextsTest : public ProgramTest {};

TEST_F(InterfaceTextsTest, TextsByNumber) {
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {0, "Please enter installer password"},
        {19, "  Value  "},
        {93,
         "One instance of application already runs.\nPlease close it before start the new one..."},
        {134, "connected to control panel%s via %s"},
        {180,
         "Password should contains alphanumeric characters only (0...9,A...Z,a...z) - try again!"},
        {210, "Fail to connect panel"},
        {211, "Control panel does not answer!"},
    };
    // A mismatch does not end the loop, so one run reports each wrong text, with its number in the
    // message.
    for (const Case& c : cases) EXPECT_STREQ(GetInterfaceText(c.number), c.text) << c.number;
}

// Bit 31, bit 30 and then both are set: 0xC0000000 | 206 must give the same text as plain 206.
TEST_F(InterfaceTextsTest, TheTwoHighestBitsAreIgnored) {
    EXPECT_STREQ(GetInterfaceText(int(0x80000000u | 29)), "Monitoring and Control");
    EXPECT_STREQ(GetInterfaceText(0x40000000 | 29), "Monitoring and Control");
    EXPECT_STREQ(GetInterfaceText(int(0xC0000000u | 206)), "Technician");
}

TEST_F(InterfaceTextsTest, ANumberOutsideTheTableGivesAnEmptyText) {
    // 212 is the first number past the last text, 211. -1 has all its bits set, so dropping the
    // top two leaves 0x3FFFFFFF, still outside; 0x20000000 | 5 shows that bit 29 counts and does
    // not fall back to text 5.
    for (int n : {212, 213, 1000, 0x3FFFFFFF, -1, 0x20000000 | 5})
        EXPECT_STREQ(GetInterfaceText(n), "") << n;
}

TEST_F(InterfaceTextsTest, EveryLanguageHasEveryText) {
    for (int l = 0; l < kInterfaceLanguageCount; ++l)
        for (int n = 0; n < kInterfaceTextCount; ++n)
            ASSERT_NE(InterfaceTexts[l][n], nullptr) << l << " " << n;
}

TEST_F(InterfaceTextsTest, LanguageIsReadOnceAndOutOfRangeMeansEnglish) {
    UseInterfaceLanguage(12);
    EXPECT_EQ(GetInterfaceLanguage(), 12u);
    EXPECT_STREQ(GetInterfaceText(112), "Application Log In");  // Hungarian shows English
    // A bare profile write after the first read changes nothing, whereas each UseInterfaceLanguage
    // call below takes effect within the same test.
    WriteProfileInt(kProfileSection, QStringLiteral("Language"), 4);
    EXPECT_EQ(GetInterfaceLanguage(), 12u);  // kept for the run
    for (int bad : {15, -1, 99}) {
        UseInterfaceLanguage(bad);
        EXPECT_EQ(GetInterfaceLanguage(), 0u) << bad;
    }
}
