// The firmware header reader over bytes made in the test: where the header is found, what
// each key does to the result, and inputs that must be refused without reading past the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "halvoranlink/upgrade/firmwareheader.h"
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"

namespace upgradetest {
namespace {

using halvoranlink::CheckFirmwareHeader;
using halvoranlink::FindFirmwareHeader;
using halvoranlink::FindUpgradeTarget;
using halvoranlink::kNoHeader;

// The platform string of a case may belong to another target than type, so that a case can fail on
// the comparison itself and not just on a buffer with nothing in it.
struct SearchCase {
    const char* name;
    int type;
    size_t size;
    size_t headerAt;
    std::string platform;
    bool found;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// The plain TEST with the same suite name does not use this class. The instantiation prefix keeps
// the two apart, as Cases/HeaderSearch and HeaderSearch.
class HeaderSearch : public testing::TestWithParam<SearchCase> {};

// A platform counts only as a whole string: HAL320 is no match for the panel's HAL32, so a zero or
// the end of the buffer has to follow the last character.
TEST_P(HeaderSearch, FindsThePlatformStringInTheSearchedRangeOnly) {
    const SearchCase& c = GetParam();
    const auto* target = FindUpgradeTarget(c.type);
    // Each case gets a buffer of exactly its size, so the sanitizer build sees any overread.
    const std::vector<uint8_t> bytes = MakeFirmware(c.size, c.headerAt, {c.platform});
    const size_t walk = FindFirmwareHeader(bytes.data(), bytes.size(), *target, {});
    // A found header is reported as the offset just past the platform's zero, where the first key
    // starts: 63488 + 12 + 1 = 63501 for PLATFORM=HRF at kRfStart. In UnterminatedAtTheEnd that is
    // one more than the 63500 bytes of the file, so the offset must be compared with the size
    // before anything is read there.
    EXPECT_EQ(walk, c.found ? c.headerAt + c.platform.size() + 1 : kNoHeader);
}

// The search starts of targets 5 and 6, repeated from the library's table. The boundary cases are
// placed relative to them, so a change of the table has to be made here too.
const size_t kRfStart = 63488;
const size_t kVoiceStart = 2162688;
// The short sizes follow from the string lengths. PLATFORM=HRF has 12 characters, so kRfStart + 12
// leaves out just its zero and kRfStart + 8 keeps only PLATFORM. PLATFORM=HAL32 has 14, more than
// the 10 bytes the short voice file has after its search start. A file that ends before the search
// start matters on its own, as size minus start would wrap around in size_t.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSearch,
    testing::Values(
        SearchCase{"AtTheSearchStart", 5, 70000, kRfStart, "PLATFORM=HRF", true},
        SearchCase{"BeforeTheSearchStart", 5, 70000, kRfStart - 20, "PLATFORM=HRF", false},
        SearchCase{"AnotherTargetsPlatform", 0, 1048576, 1048460, "PLATFORM=HAL8", false},
        SearchCase{"LongerPlatformCode", 0, 1048576, 1048460, "PLATFORM=HAL320", false},
        SearchCase{"FileShorterThanTheSearchStart", 5, 4000, 100, "PLATFORM=HRF", false},
        SearchCase{"EmptyFile", 5, 0, 0, "PLATFORM=HRF", false},
        // The last bytes of the file, with no zero after them: read up to the end only.
        SearchCase{"UnterminatedAtTheEnd", 5, kRfStart + 12, kRfStart, "PLATFORM=HRF", true},
        SearchCase{"CutShortAtTheEnd", 5, kRfStart + 8, kRfStart, "PLATFORM=HRF", false},
        SearchCase{"VoiceNearTheEnd", 6, kVoiceStart + 5000, kVoiceStart + 4000,
                   "PLATFORM=HAL32", true},
        SearchCase{"VoiceAtItsSearchStart", 6, kVoiceStart + 5000, kVoiceStart,
                   "PLATFORM=HAL32", true},
        SearchCase{"VoiceFileTooShortForAHeader", 6, kVoiceStart + 10, kVoiceStart,
                   "PLATFORM=HAL32", false}),
    [](const auto& info) { return std::string(info.param.name); });

// With two matching headers in the range, the one nearer the end must win, which a search from the
// front would get wrong.
TEST(HeaderSearch, VoiceSearchTakesTheLastHeaderAndReportsGrowingProgress) {
    const auto* voice = FindUpgradeTarget(6);
    const size_t size = kVoiceStart + 30000;
    std::vector<uint8_t> bytes = MakeFirmware(size, kVoiceStart + 100, {"PLATFORM=HAL32"});
    const std::vector<uint8_t> later = MakeFirmware(size, size - 200, {"PLATFORM=HAL32"});
    // MakeFirmware places one header per buffer, so the second one is brought in by copying the
    // last 200 bytes of another buffer of the same size.
    std::copy(later.end() - 200, later.end(), bytes.end() - 200);
    std::vector<std::pair<int, int>> calls;
    const size_t walk = FindFirmwareHeader(bytes.data(), size, *voice,
                                           [&](int p, int total) { calls.emplace_back(p, total); });
    // PLATFORM=HAL32 and its zero take 15 bytes, so the keys of the later header start 15 after
    // it.
    EXPECT_EQ(walk, size - 200 + 15);
    // The search from the end down to the search start, reported as bytes searched so far.
    calls.clear();
    // A buffer without any header makes the search cover the whole range, which gives the longest
    // run of progress calls.
    std::vector<uint8_t> none = MakeFirmware(size, 0, {});
    EXPECT_EQ(FindFirmwareHeader(none.data(), size, *voice,
                                 [&](int p, int total) { calls.emplace_back(p, total); }),
              kNoHeader);
    // Without this check a search that reports nothing would pass, as the loop below would have no
    // calls to look at.
    ASSERT_FALSE(calls.empty());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GT(calls[i].first, 0);
        EXPECT_LE(calls[i].first, calls[i].second);
        // The total is the length of the searched range, size minus kVoiceStart, and not the size
        // of the file.
        EXPECT_EQ(calls[i].second, 30000);
        if (i > 0) {
            EXPECT_GT(calls[i].first, calls[i - 1].first);
        }
    }
}

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;  // after PLATFORM=HAL32, for the panel (type 0)
    // Lets missing keys and an old software version pass. A family or product that is present and
    // belongs to another target is still refused, as the Skipped cases show.
    bool skipKeys;
    int result;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class HeaderKeys : public testing::TestWithParam<KeyCase> {};

// Search and check work as a pair here: the offset found by the first is where the second starts
// to read keys.
TEST_P(HeaderKeys, GiveTheResultOfTheFirstUnmetKey) {
    const KeyCase& c = GetParam();
    // The panel's row, searched from the front so that a header of any length fits.
    halvoranlink::UpgradeTarget row = *FindUpgradeTarget(0);
    row.headerSearchStart = 0;
    const auto* panel = &row;
    // The platform comes from the row itself, so the search succeeds in each case and the result
    // depends on the keys alone.
    std::vector<std::string> strings = {panel->platform};
    strings.insert(strings.end(), c.keys.begin(), c.keys.end());
    // Counts the zero after each string as well. With no keys the length is 14 + 1 = 15 and the
    // header starts at 1048561.
    size_t length = 0;
    for (const std::string& s : strings)
        length += s.size() + 1;
    // The header ends the file exactly, as a panel image does: no byte after the last zero.
    const size_t headerAt = 1048576 - length;
    const std::vector<uint8_t> bytes = MakeFirmware(1048576, headerAt, strings);
    const size_t walk = FindFirmwareHeader(bytes.data(), bytes.size(), *panel, {});
    // Ends the case here if nothing was found, since kNoHeader is no offset to check keys from.
    ASSERT_NE(walk, kNoHeader);
    EXPECT_EQ(CheckFirmwareHeader(bytes.data(), bytes.size(), walk, *panel, c.skipKeys, {}),
              c.result);
}

// Longer than any fixed buffer is likely to be. As a version number it must be refused, and as the
// name and value of an unknown key it must be skipped.
const std::string kHuge(100000, '7');
// Result 5 stands for the software version, 6 for the hardware range, 7 for the family and 8 for
// the product. The family is judged before the versions, so no keys at all gives 7. A missing
// product passes when other keys follow, yet a header that stops right after its family gives 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderKeys,
    testing::Values(
        KeyCase{"AllKeys", {"FAMILY=CP", "PRODUCT=HLV", "MinHWversion=1.0", "MaxHWversion=2.0",
                            "SWversion=1.1.51.0", "PROTECT=1"}, false, 0},
        KeyCase{"AnyOrderNoProtectNoProduct", {"SWversion=2.0.0.0", "MaxHWversion=2.0",
                                               "FAMILY=CP", "MinHWversion=1.0"}, false, 0},
        KeyCase{"SoftwareBelowTheLowest", {"FAMILY=CP", "MinHWversion=1.0", "MaxHWversion=2.0",
                                           "SWversion=1.1.50.9"}, false, 5},
        KeyCase{"SoftwareAboveTheHighest", {"FAMILY=CP", "MinHWversion=1.0", "MaxHWversion=2.0",
                                            "SWversion=100.0.0.0"}, false, 5},
        KeyCase{"SoftwareMissing", {"FAMILY=CP", "MinHWversion=1.0", "MaxHWversion=2.0"}, false, 5},
        KeyCase{"SoftwareWithThreeNumbers", {"FAMILY=CP", "MinHWversion=1.0", "MaxHWversion=2.0",
                                             "SWversion=1.1.51"}, false, 5},
        KeyCase{"SoftwareNumberOfAnyLength", {"FAMILY=CP", "MinHWversion=1.0", "MaxHWversion=2.0",
                                              "SWversion=" + kHuge + ".1.51.0"}, false, 5},
        KeyCase{"MinHardwareMissing", {"FAMILY=CP", "MaxHWversion=2.0", "SWversion=1.1.51.0"},
                false, 6},
        KeyCase{"MaxHardwareMissing", {"FAMILY=CP", "MinHWversion=1.0", "SWversion=1.1.51.0"},
                false, 6},
        KeyCase{"HardwareUnreadable", {"FAMILY=CP", "MinHWversion=one", "MaxHWversion=2.0",
                                       "SWversion=1.1.51.0"}, false, 6},
        KeyCase{"HardwareRangeUpsideDown", {"FAMILY=CP", "MinHWversion=3.0", "MaxHWversion=2.9",
                                            "SWversion=1.1.51.0"}, false, 6},
        KeyCase{"FamilyMissing", {"MinHWversion=1.0", "MaxHWversion=2.0", "SWversion=1.1.51.0"},
                false, 7},
        KeyCase{"AnotherFamily", {"FAMILY=KP", "MinHWversion=1.0", "MaxHWversion=2.0",
                                  "SWversion=1.1.51.0"}, false, 7},
        KeyCase{"TwoFamiliesOneOfThemOurs", {"FAMILY=CP", "FAMILY=KP", "MinHWversion=1.0",
                                             "MaxHWversion=2.0", "SWversion=1.1.51.0"}, false, 7},
        KeyCase{"AnotherProduct", {"FAMILY=CP", "PRODUCT=XYZ", "MinHWversion=1.0",
                                   "MaxHWversion=2.0", "SWversion=1.1.51.0"}, false, 8},
        KeyCase{"HeaderEndsAfterTheFamily", {"FAMILY=CP"}, false, 8},
        KeyCase{"KeyOfAnyLength", {"FAMILY=CP", "X" + kHuge + "=" + kHuge, "MinHWversion=1.0",
                                   "MaxHWversion=2.0", "SWversion=1.1.51.0"}, false, 0},
        KeyCase{"NoKeysAtAll", {}, false, 7},
        KeyCase{"SkippedNoKeysAtAll", {}, true, 0},
        KeyCase{"SkippedOldSoftware", {"FAMILY=CP", "SWversion=0.1.0.0"}, true, 0},
        KeyCase{"SkippedAnotherFamily", {"FAMILY=EXT"}, true, 7},
        KeyCase{"SkippedAnotherProduct", {"PRODUCT=HVM"}, true, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The untouched buffer is checked first and gives 0, so the 5 at the end can only come from the
// cut.
TEST(HeaderKeys, TruncatedKeyAtTheEndOfTheBufferIsUnmetNotOverread) {
    const auto* rf = FindUpgradeTarget(5);
    const std::vector<std::string> strings = {"PLATFORM=HRF", "FAMILY=RFM", "MinHWversion=1.0",
                                              "MaxHWversion=1.0", "SWversion=2.61.0.0"};
    std::vector<uint8_t> whole = MakeFirmware(kRfStart + 200, kRfStart, strings);
    const size_t walk = FindFirmwareHeader(whole.data(), whole.size(), *rf, {});
    ASSERT_NE(walk, kNoHeader);
    EXPECT_EQ(CheckFirmwareHeader(whole.data(), whole.size(), walk, *rf, false, {}), 0);
    // Cut inside the software version: what is left reads 2.61.0 and is not a version.
    size_t cut = kRfStart;
    // Adds up all strings but the last, each with its zero: 13 + 11 + 17 + 17 = 58. The 16
    // characters kept of the last one then put the cut at 63488 + 74 = 63562.
    for (size_t i = 0; i + 1 < strings.size(); ++i)
        cut += strings[i].size() + 1;
    cut += std::string("SWversion=2.61.0").size();
    // A copy of its own, so that the allocation ends at the cut and a read past it is a read past
    // the buffer. The offset in walk stays valid, as the platform lies before the cut.
    const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + long(cut));
    EXPECT_EQ(CheckFirmwareHeader(truncated.data(), truncated.size(), walk, *rf, false, {}), 5);
}

// Text after the last wanted number is allowed, as in 2.0 rev B, but too few numbers, an empty
// number or a sign is not. Nine digits are accepted and ten refused, which keeps each number
// within an int.
TEST(ReadVersion, ReadsDigitsOnlyAndBoundsEachNumber) {
    const struct {
        const char* text;
        int count;
        bool ok;
        int first, last;
    } cases[] = {
        {"1.1.51.0", 4, true, 1, 0},          {"12.34", 2, true, 12, 34},
        {"2.0 rev B", 2, true, 2, 0},         {"1.1.51", 4, false, 0, 0},
        {"", 2, false, 0, 0},                 {".1", 2, false, 0, 0},
        {"-1.0", 2, false, 0, 0},             {"1..0", 2, false, 0, 0},
        {"999999999.1", 2, true, 999999999, 1}, {"9999999999.1", 2, false, 0, 0},
    };
    for (const auto& c : cases) {
        // No accepted number can be -1, so an element that was left unwritten shows up in the
        // comparisons.
        int out[4] = {-1, -1, -1, -1};
        EXPECT_EQ(halvoranlink::ReadVersion(c.text, c.count, out), c.ok) << c.text;
        // What a failed read leaves in out is not checked, so callers cannot count on it.
        if (c.ok) {
            EXPECT_EQ(out[0], c.first) << c.text;
            EXPECT_EQ(out[c.count - 1], c.last) << c.text;
        }
    }
}

}  // namespace
}  // namespace upgradetest

namespace upgradetest {
namespace {

// The tests' own copy of the tag strings agrees with the library's table, and every target
// takes a header made from them.
TEST(UpgradeTargets, EveryTargetTakesItsOwnHeaderAndNoOtherFamilys) {
    for (int type = 0; type <= 6; ++type) {
        const auto* target = FindUpgradeTarget(type);
        ASSERT_NE(target, nullptr);
        EXPECT_STREQ(target->platform, TagsOf(type).platform);
        EXPECT_STREQ(target->family, TagsOf(type).family);
        // Leaves 500 bytes after the search start for the header, unless the target's largest
        // image is smaller than that.
        const size_t size = std::min<size_t>(target->maxImageSize, target->headerSearchStart + 500);
        const std::vector<uint8_t> bytes =
            MakeFirmware(size, target->headerSearchStart + 10, SuitingHeader(type));
        const size_t walk = FindFirmwareHeader(bytes.data(), size, *target, {});
        ASSERT_NE(walk, kNoHeader) << type;
        EXPECT_EQ(CheckFirmwareHeader(bytes.data(), size, walk, *target, false, {}), 0) << type;
        for (int other = 0; other <= 6; ++other) {
            // Targets may share a family, and such a header would rightly be accepted.
            if (std::string(TagsOf(other).family) == target->family)
                continue;
            std::vector<std::string> header = SuitingHeader(type);
            // Relies on SuitingHeader putting the family second, right after the platform. The
            // platform stays in place, so walk still holds for the new buffer.
            header[1] = TagsOf(other).family;
            const std::vector<uint8_t> wrong =
                MakeFirmware(size, target->headerSearchStart + 10, header);
            // Checked with the keys skipped, the more lenient way, so the refusal shows that
            // forcing an upgrade does not get past a wrong family.
            EXPECT_EQ(CheckFirmwareHeader(wrong.data(), size, walk, *target, true, {}), 7)
                << type << " with the family of " << other;
        }
    }
}

}  // namespace
}  // namespace upgradetest
