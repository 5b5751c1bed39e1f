/*
 * Puts the library's model of the panel into its starting state and gives access to one keypad's
 * mode word in it. The public functions hold the model lock from start to end, so a thread that
 * takes the same lock never sees a half-reset model.
 */
#include "halvoranlink/linkmodel.h"

#include <cstring>
#include <mutex>

#include "halvoranlink/commands/memorylog.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace pd = paneldata;

namespace {

constexpr uint32_t kThisKeypadLstat = 64;  // LSTAT: this keypad's number
constexpr uint32_t kRadioListsStart = 2300;
constexpr uint32_t kKeypadIdsList = 2700;
constexpr uint32_t kKeypadIdsSize = 72;
constexpr uint32_t kRadioOutputsConfig = 2772;
constexpr uint32_t kRadioOutputsSize = 80;

uint32_t Keypad8ModeOffset() {
    return pd::kstat::Keypad_Mode + kThisKeypadNumber * pd::kstat::Keypad_Mode_Stride;
}

// The caller holds the model lock. The three ranges follow each other without a gap: 2300 to 2699
// become 0, 2700 to 2771 become 0xFF and 2772 to 2851 become 0.
void ClearDeviceLists() {
    uint8_t* stat = pd::StructBuffer(pd::kSTAT);
    std::memset(stat + kRadioListsStart, 0, kKeypadIdsList - kRadioListsStart);
    std::memset(stat + kKeypadIdsList, 0xFF, kKeypadIdsSize);
    std::memset(stat + kRadioOutputsConfig, 0, kRadioOutputsSize);
}

}  // namespace

void ResetLinkModel() {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::ResetConfigToDefaults();
    std::memcpy(pd::CFG, pd::DefaultCfgImage, pd::kCfgSize);
    pd::WriteU32(pd::kLSTAT, kThisKeypadLstat, kThisKeypadNumber);
    pd::ResetPanelStates();
    ClearDeviceLists();
    pd::WriteU32(pd::kKSTAT, pd::kstat::This_Keypad, kThisKeypadNumber);
    ResetEventLogDump();
}

uint32_t Keypad8Mode() {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    return pd::ReadU32(pd::kKSTAT, Keypad8ModeOffset());
}

void SetKeypad8Mode(uint32_t mode) {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::WriteU32(pd::kKSTAT, Keypad8ModeOffset(), mode);
}

}  // namespace halvoranlink
