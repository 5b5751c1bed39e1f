// The relay dialogue's texts: MAC addresses, what is sent of them, and the relay's replies.

#include <gtest/gtest.h>

#include <string>

#include "halvoranlink/transport/relaydialogue.h"

namespace halvoranlink {
namespace {

struct MacCase {
    // Also becomes the end of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    bool valid;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const MacCase& c, std::ostream* out) {
    *out << c.name;
}

class MacText : public testing::TestWithParam<MacCase> {};

TEST_P(MacText, IsJudgedAsAWalkOverItsCharacters) {
    EXPECT_EQ(IsValidMacText(GetParam().text), GetParam().valid);
}

// The valid texts hold twelve hex digits, bare or with a separator between all pairs. Counting
// digits would not be enough: "00:11AABBCCDD" and "0:011AABBCCDD" each hold twelve and fail only
// by their separators.
INSTANTIATE_TEST_SUITE_P(Cases, MacText,
                         testing::Values(MacCase{"bare", "0011AABBCCDD", true},
                                         MacCase{"colons", "00:11:AA:BB:CC:DD", true},
                                         MacCase{"dashes", "00-11-aa-bb-cc-dd", true},
                                         MacCase{"eleven_digits", "0011AABBCCD", false},
                                         MacCase{"one_separator", "00:11AABBCCDD", false},
                                         MacCase{"not_a_digit", "0011AABBCCDG", false},
                                         MacCase{"thirteen_digits", "0011AABBCCDDE", false},
                                         MacCase{"separator_first", ":0011AABBCCDD", false},
                                         MacCase{"separator_inside_a_pair", "0:011AABBCCDD", false},
                                         MacCase{"blank_behind", "0011AABBCCDD ", false},
                                         MacCase{"empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacText, NullIsNotValid) {
    EXPECT_FALSE(IsValidMacText(nullptr));
}

TEST(MacText, TheTwelveDigitsAreSentWithoutSeparators) {
    EXPECT_EQ(MacDigits("0011AABBCCDD"), "0011AABBCCDD");
    // The digits keep the case they came in.
    EXPECT_EQ(MacDigits("00:11:aa:BB:cc:DD"), "0011aaBBccDD");
    // Seven pairs in, six out: the result ends at the twelfth digit, so EE is dropped.
    EXPECT_EQ(MacDigits("00-11-AA-BB-CC-DD-EE"), "0011AABBCCDD");
}

struct ReplyCase {
    const char* name;
    std::string reply;
    RelayVerdict verdict;
    int port;  // the caller's port afterwards (it starts as 4700)
};
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class RelayReplyText : public testing::TestWithParam<ReplyCase> {};

TEST_P(RelayReplyText, DecidesTheAttempt) {
    // The port goes in and out. No reply in the table announces 4700, so finding it afterwards
    // shows that an OK or a failed reply left the caller's port alone.
    int port = 4700;
    EXPECT_EQ(JudgeRelayReply(GetParam().reply, port), GetParam().verdict);
    EXPECT_EQ(port, GetParam().port);
}

// Cut to 16 bits, 70002 would become 70002 - 65536 = 4466, a usable port, so the range has to be
// judged on the full number. The NUL case passes its length, 4, because the text would otherwise
// end at the NUL and read as port 47; its literal is in two pieces because "\02" in one piece
// would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayReplyText,
    testing::Values(ReplyCase{"ok", "OK", RelayVerdict::kConnected, 4700},
                    ReplyCase{"ok_with_more", "OK\r\n", RelayVerdict::kConnected, 4700},
                    ReplyCase{"port", "4702", RelayVerdict::kPortChanged, 4702},
                    ReplyCase{"port_with_line_end", "4702\r", RelayVerdict::kPortChanged, 4702},
                    ReplyCase{"highest_port", "65535", RelayVerdict::kPortChanged, 65535},
                    ReplyCase{"port_1", "1", RelayVerdict::kPortChanged, 1},
                    ReplyCase{"fail", "FAIL", RelayVerdict::kFailed, 4700},
                    ReplyCase{"nothing", "", RelayVerdict::kFailed, 4700},
                    ReplyCase{"beyond_65535", "65536", RelayVerdict::kFailed, 4700},
                    ReplyCase{"wraps_to_a_port", "70002", RelayVerdict::kFailed, 4700},
                    ReplyCase{"port_0", "0", RelayVerdict::kFailed, 4700},
                    ReplyCase{"digits_then_text", "47AB", RelayVerdict::kFailed, 4700},
                    ReplyCase{"nul_inside",
                              std::string("47\0"
                                          "2",
                                          4),
                              RelayVerdict::kFailed, 4700},
                    ReplyCase{"lower_case_ok", "ok", RelayVerdict::kFailed, 4700}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace halvoranlink
