// The wizard pages' one rule for texts longer than their columns, on plain widths: the labels
// take what the values do not need, the values take what the labels leave, and the columns keep
// their total width.

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <vector>

#include "orvanta/wizard/wizardcolumns.h"

namespace {

struct FitCase {
    const char* name;
    std::vector<int> widths;  // the page's, label column first
    std::vector<int> needs;   // what the widest content of each column needs
    std::vector<int> fitted;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class ColumnFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ColumnFit, GivesEachColumnItsWidthAndKeepsTheTotal) {
    const FitCase& c = GetParam();
    const std::vector<int> fitted = FitColumnWidths(c.widths, c.needs);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_EQ(std::accumulate(fitted.begin(), fitted.end(), 0),
              std::accumulate(c.widths.begin(), c.widths.end(), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnFit,
    ::testing::Values(
        FitCase{"everything_fits", {228, 152}, {120, 100}, {228, 152}},
        // A name wider than its column takes the room the labels leave, up to its need.
        FitCase{"a_value_takes_what_the_labels_leave", {228, 152}, {110, 190}, {190, 190}},
        FitCase{"a_value_takes_all_the_labels_leave", {228, 152}, {110, 300}, {110, 270}},
        // Two value columns short of room share it in the proportions of what they lack.
        FitCase{"values_share_the_room_by_what_they_lack", {100, 50, 50}, {70, 80, 110},
                {70, 60, 70}},
        FitCase{"a_value_that_fits_stays", {100, 50, 50}, {60, 40, 70}, {80, 50, 70}},
        // Labels wider than their column take what the values do not need.
        FitCase{"labels_take_what_the_values_leave", {100, 100, 100}, {150, 60, 60},
                {150, 75, 75}},
        FitCase{"labels_take_only_what_the_values_leave", {100, 100, 100}, {250, 90, 90},
                {120, 90, 90}},
        FitCase{"labels_and_a_value_too_wide", {100, 100}, {150, 130}, {100, 100}},
        FitCase{"a_lone_label_column", {200}, {260}, {200}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
