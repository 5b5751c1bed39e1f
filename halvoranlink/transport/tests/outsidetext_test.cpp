// Outside bytes as an error text shows them: escaped where a terminal could act on them, cut
// where they run long.

#include "halvoranlink/transport/outsidetext.h"

#include <gtest/gtest.h>

#include <string>

namespace halvoranlink {
namespace {

struct ShownCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class OutsideText : public testing::TestWithParam<ShownCase> {};

TEST_P(OutsideText, IsShownEscapedAndCut) {
    EXPECT_EQ(ShownOutsideText(GetParam().bytes), GetParam().shown);
}

const std::string k64(64, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideText,
    testing::Values(
        ShownCase{"PrintableAsItStands", "FAIL 12 ~!", "FAIL 12 ~!"},
        ShownCase{"Empty", "", ""},
        ShownCase{"TerminalControls", "\x1b[2J\x07", "\\x1b[2J\\x07"},
        ShownCase{"LineEndsTabAndDelete", "a\r\n\t\x7f", "a\\x0d\\x0a\\x09\\x7f"},
        ShownCase{"NulInside", std::string("O\0K", 3), "O\\x00K"},
        ShownCase{"BytesAboveAscii", "\xc3\xa9\xff", "\\xc3\\xa9\\xff"},
        ShownCase{"BackslashDoubled", "a\\x1b", "a\\\\x1b"},
        ShownCase{"SixtyFourKept", k64, k64},
        ShownCase{"LongerCut", k64 + "b", k64 + "..."},
        // An escape that would pass the limit is left out whole.
        ShownCase{"CutBeforeAnEscape", std::string(62, 'a') + "\x1b", std::string(62, 'a') + "..."},
        ShownCase{"EscapesCountAsShown", std::string(20, '\x1b'),
                  [] {
                      std::string s;
                      for (int i = 0; i < 16; ++i) s += "\\x1b";
                      return s + "...";
                  }()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace halvoranlink
