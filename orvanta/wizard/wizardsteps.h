#pragma once
// The steps of the Quick Configuration wizard: for each, the item of the configuration item
// table it edits and the dimensions of its page.

#include <cstdint>

#include "orvanta/config/configitemtable.h"

// One step: a layout word (byte 1 the first page dimension, byte 2 the second) and the item.
struct WIZARD_STEP {
    uint32_t layout;
    const CFG_ITEM* item;
};

inline constexpr int kWizardStepCount = 20;    // the steps the walk shows
inline constexpr int kWizardStepEntries = 21;  // and the walk test that it never shows

// The page dimensions of a step's layout word; a value below 1 counts as 1.
inline int StepDimension1(const WIZARD_STEP& step) {
    const int v = int(step.layout >> 8 & 0xFF);
    return v < 1 ? 1 : v;
}
inline int StepDimension2(const WIZARD_STEP& step) {
    const int v = int(step.layout >> 16 & 0xFF);
    return v < 1 ? 1 : v;
}

// The 21 steps, then nullptr. The items are looked up in the item table at the first call.
const WIZARD_STEP* const* WizardSteps();
