/*
 * Checks the error table against its own format strings, then the calls that set, read back, clear
 * and copy out the last error. One helper pulls the conversion letters out of a text and the other
 * matches each with the entry's argument letter, so a text and its argument list cannot drift
 * apart unnoticed.
 */
#include "halvoranlink/linkerror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "halvoranlink/HalvoranLink.h"

namespace halvoranlink {
namespace {

// The conversion letters of a printf format, one per placeholder ("%0X" -> 'X').
std::string Placeholders(const char* format) {
    std::string letters;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // "%%" prints a percent sign and takes no argument.
        if (*p == '%')
            continue;
        // Length modifiers are not skipped: "%-8s" gives 's', but "%lu" gives 'l', which Fits
        // rejects.
        while (*p && std::string("-+ #0123456789.").find(*p) != std::string::npos)
            ++p;
        letters += *p;
    }
    return letters;
}

bool Fits(char placeholder, char arg) {
    switch (placeholder) {
        case 'd':
        case 'i':
            return arg == 'd';
        case 'X':
        case 'x':
        case 'u':
            return arg == 'u' || arg == 'd';
        case 's':
            return arg == 's';
        default:
            return false;
    }
}

TEST(LinkErrorTable, EveryCodeHasATextAndEveryPlaceholderItsArgument) {
    const int codes[] = {11,  13,  89,  90,  91,  92,  161, 182, 186, 187, 188, 189, 190,
                         191, 192, 193, 194, 195, 196, 198, 199, 200, 201, 202, 203, 204,
                         205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 220,
                         221, 222, 223, 226};
    // The loop over the table sees only entries that exist, so a dropped code shows up only here.
    for (int code : codes)
        EXPECT_NE(FindLinkError(code), nullptr) << "code " << code;
    for (size_t i = 0; i < kLinkErrorTableSize; ++i) {
        const LinkErrorEntry& e = kLinkErrorTable[i];
        const std::string letters = Placeholders(e.text);
        // Must stop the test on a mismatch, because the loop below indexes both strings with k.
        ASSERT_EQ(letters.size(), std::string(e.args).size()) << e.code << " " << e.text;
        for (size_t k = 0; k < letters.size(); ++k)
            EXPECT_TRUE(Fits(letters[k], e.args[k])) << e.code << " " << e.text;
    }
}

TEST(LinkErrorTable, SetFormatsTheTextAndClearEmptiesIt) {
    SetLinkError(LINK_ERROR_SERIAL_OPEN, 0, 7);
    EXPECT_EQ(LastLinkError(), 198);
    EXPECT_EQ(LastLinkErrorText(), "Cannot open serial port 7!");
    SetLinkError(LINK_ERROR_LAN, 3, "relay.example", 5000, 111);
    EXPECT_EQ(LastLinkErrorText(), "Cannot connect to relay.example:5000 (error 111)!");
    ClearLinkError();
    EXPECT_EQ(LastLinkError(), -1);
    EXPECT_EQ(LastLinkErrorText(), "");
}

TEST(LinkErrorTable, CopyOutCutsAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Size 1 has room for the terminator alone; size 4 below keeps three characters.
    CopyTextOut("abcdef", buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    CopyTextOut("abcdef", buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    CopyTextOut("abcdef", buffer, 8);
    EXPECT_STREQ(buffer, "abcdef");
    CopyTextOut("abcdef", nullptr, 8);  // nothing to write to
    // Size 0 writes nothing, not even a terminator, so the previous text stays.
    CopyTextOut("abcdef", buffer, 0);
    EXPECT_STREQ(buffer, "abcdef");
}

}  // namespace
}  // namespace halvoranlink
