#include "orvanta/wizard/wizardsteps.h"

#include <array>
#include <cstddef>

namespace {

struct StepSource {
    uint8_t layoutByte0;
    uint8_t l1, l2;
    int32_t number;
    uint8_t kind;
};

// In walk order; byte 0 of the layout word is 1 on the user codes only and read by nothing.
constexpr StepSource kSteps[kWizardStepEntries] = {
    {0, 0, 0, 310, kItemCode},        // installer code
    {0, 0, 0, 120, kItemDateTime},    // system date and time
    {0, 4, 0, 193, kItemChoice},      // report channel types
    {0, 16, 4, 202, kItemAddress},    // channel phone numbers and server addresses
    {0, 4, 4, 203, kItemBits},        // channel back-up
    {0, 4, 4, 206, kItemAccount},     // account numbers
    {0, 16, 4, 93, kItemNames},       // area names
    {0, 4, 0, 74, kItemSeconds},      // area exit delays
    {0, 32, 0, 177, kItemLearn},      // learn radio zones
    {0, 32, 0, 132, kItemBits},       // exit delay zones
    {0, 32, 0, 130, kItemBits},       // stay mode zones
    {0, 16, 32, 183, kItemNames},     // zone names
    {0, 32, 4, 137, kItemBits},       // zones assigned to areas
    {0, 32, 0, 174, kItemSeconds},    // zone entry delays
    {0, 16, 4, 2, kItemNames},        // user names
    {1, 4, 0, 1, kItemCode},          // user codes
    {0, 4, 0, 27, kItemLearn},        // learn pendants
    {0, 4, 0, 33, kItemLearn},        // learn access tags: never shown
    {0, 4, 4, 14, kItemBits},         // users assigned to areas
    {0, 0, 0, 236, kItemCode},        // remote access password
    {0, 0, 0, 343, kItemWalkTest},    // zone walk test: never shown
};

struct StepTable {
    std::array<WIZARD_STEP, kWizardStepEntries> steps;
    std::array<const WIZARD_STEP*, kWizardStepEntries + 1> pointers;
    StepTable() {
        for (int i = 0; i < kWizardStepEntries; ++i) {
            const StepSource& s = kSteps[i];
            steps[std::size_t(i)] = {uint32_t(s.layoutByte0) | uint32_t(s.l1) << 8 | uint32_t(s.l2) << 16,
                                FindConfigItem(s.number, s.kind)};
            pointers[std::size_t(i)] = &steps[std::size_t(i)];
        }
        pointers[kWizardStepEntries] = nullptr;
    }
};

}  // namespace

const WIZARD_STEP* const* WizardSteps() {
    static const StepTable table;
    return table.pointers.data();
}
