// The wizard's step table: each step's item as the item table gives it (number, kind, offset
// and dimensions), the page dimensions of its layout word, and the page it shows.

#include <gtest/gtest.h>

#include "orvanta/wizard/wizardsteps.h"
#include "orvanta/wizard/wizardtransfers.h"

namespace {

using Kind = WizardPageKind;

// One row is the expected outcome for one step: number, kind, offset, d1 and d2 come from the item
// itself, l1 and l2 from the page's own dimensions, which can be smaller. Step 15 has 32 entries
// in its item but shows 4 on its page.
struct StepCase {
    int step;
    int number, kind;
    uint32_t offset;
    int d1, d2, l1, l2;  // as the walk counts them: 0 is 1
    Kind page;
};

// gtest finds this overload by argument type and prints the step's number on a failure instead of
// the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "step " << c.step;
}

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, TheStepNamesItsItemAndPage) {
    const StepCase& c = GetParam();
    // c.step indexes the table directly, so a step inserted in the table shifts the expected row
    // of each step after it.
    const WIZARD_STEP* step = WizardSteps()[c.step];
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->item, nullptr) << "the item table has no item " << c.number;
    const StepItem item = DescribeStep(*step);
    EXPECT_EQ(item.number, c.number);
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.offset, c.offset);
    EXPECT_EQ(item.d1, c.d1);
    EXPECT_EQ(item.d2, c.d2);
    EXPECT_EQ(item.l1, c.l1);
    EXPECT_EQ(item.l2, c.l2);
    EXPECT_EQ(PageKindOf(item), c.page);
    // Only the low byte of the layout word is compared here, and it is 1 for step 15 alone.
    EXPECT_EQ(step->layout & 0xFF, c.step == 15 ? 1u : 0u);
}

// The offsets are bytes into the configuration: step 3 holds 8 fields of 50 characters from 5732,
// so it ends at 6132, where step 4 begins. The kind alone does not settle the page: kind 1 gives
// Backup at step 4 but Bits at step 9, and kind 40 gives Values at steps 8 and 16 but None at step
// 17.
INSTANTIATE_TEST_SUITE_P(
    Table, Steps,
    ::testing::Values(StepCase{0, 310, 14, 10644, 1, 1, 1, 1, Kind::Values},
                      StepCase{1, 120, 53, 4388, 1, 1, 1, 1, Kind::Date},
                      StepCase{2, 193, 9, 452, 8, 1, 4, 1, Kind::ChannelTypes},
                      StepCase{3, 202, 44, 5732, 50, 8, 16, 4, Kind::Values},
                      StepCase{4, 203, 1, 6132, 8, 8, 4, 4, Kind::Backup},
                      StepCase{5, 206, 50, 6176, 8, 4, 4, 4, Kind::Accounts},
                      StepCase{6, 93, 6, 9360, 16, 4, 16, 4, Kind::Values},
                      StepCase{7, 74, 21, 1956, 4, 1, 4, 1, Kind::Values},
                      StepCase{8, 177, 40, 5432, 32, 1, 32, 1, Kind::Values},
                      StepCase{9, 132, 1, 4432, 32, 1, 32, 1, Kind::Bits},
                      StepCase{10, 130, 1, 4424, 32, 1, 32, 1, Kind::Bits},
                      StepCase{11, 183, 6, 10000, 16, 32, 16, 32, Kind::Values},
                      StepCase{12, 137, 1, 9660, 32, 4, 32, 4, Kind::Bits},
                      StepCase{13, 174, 21, 5048, 32, 1, 32, 1, Kind::Values},
                      StepCase{14, 2, 6, 8180, 16, 32, 16, 4, Kind::Values},
                      StepCase{15, 1, 14, 8052, 32, 1, 4, 1, Kind::Values},
                      StepCase{16, 27, 40, 740, 32, 1, 4, 1, Kind::Values},
                      StepCase{17, 33, 40, 1460, 32, 1, 4, 1, Kind::None},
                      StepCase{18, 14, 1, 8700, 32, 4, 4, 4, Kind::Bits},
                      StepCase{19, 236, 14, 6424, 1, 1, 1, 1, Kind::Values}),
    [](const auto& info) { return "Step" + std::to_string(info.param.step); });

// Entry 20 is a real step without a page, and the null after it marks the end, so a loop over the
// table can stop at null but must expect Kind::None before that.
TEST(StepTable, TheZoneWalkTestEndsTheTableAndShowsNoPage) {
    const WIZARD_STEP* const* steps = WizardSteps();
    ASSERT_NE(steps[20], nullptr);
    ASSERT_NE(steps[20]->item, nullptr);
    const StepItem walkTest = DescribeStep(*steps[20]);
    EXPECT_EQ(walkTest.number, 343);
    EXPECT_EQ(walkTest.kind, 34);
    EXPECT_EQ(PageKindOf(walkTest), Kind::None);
    EXPECT_EQ(steps[21], nullptr);
}

}  // namespace
