// Configuration mode of keypad 8: the codes are typed on the library's virtual keypad and the
// keypad logic runs after each key on the calling thread; the panel's grant or refusal arrives
// later through the receive thread, within the request's wait (configrequestwait.h).

#include <cstdint>
#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/configrequestwait.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/keypad/keycodes.h"
#include "halvoranlink/linkmodel.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/stateupdate.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace ks = paneldata::kstat;
namespace st = paneldata::stat;
namespace es = paneldata::evt_system;
namespace ek = paneldata::evt_keypad;

using keypad::kKeyConfig;
constexpr uint32_t kKeyConfirm = keypad::kKeyConfirm2;
constexpr uint32_t kNoCode = 0xFFFFFFFF;
constexpr uint32_t kGuardMode = 1u << ks::Guard_Mode_Bit;
constexpr uint32_t kWorkMode = 1u << ks::Work_Mode_Bit;
constexpr uint32_t kWaitingMode = 1u << ks::Waiting_Mode_Bit;
constexpr uint32_t kConfigPasswordMode = 1u << ks::Config_Password_Mode_Bit;
constexpr uint32_t kUserAllowsConfigPasswordMode = 1u << ks::User_Allows_Config_Password_Mode_Bit;

bool InConfigurationMode(uint32_t mode) {
    return mode == (1u << ks::Configuration_Mode_Bit) ||
           mode == (1u << ks::User_Configuration_Mode_Bit) ||
           mode == (1u << ks::Wizard_Config_Mode_Bit);
}

uint32_t MenuMode() { return pd::ReadU32(ks::kNo, ks::Menu_Mode); }

// One key of keypad 8, followed by a run of the keypad logic.
void PressKey(uint32_t key) {
    pd::WriteU32(st::kNo, st::Current_Keypad, kThisKeypadNumber);
    pd::WriteU32(ks::kNo, ks::Key_Code, key);
    pd::RaiseEvent(es::kNo, es::Key_Press_Event, es::Key_Press_Event_Bit);
    RunStateUpdate();
}

// Puts a code into Remote_Keypad_Code and confirms it; false for an empty code.
bool KeyInCode(const char* code) {
    const uint32_t packed = DigitsToCode(code);
    if (packed == kNoCode)
        return false;
    pd::WriteU32(ks::kNo, ks::Remote_Keypad_Code, packed);
    PressKey(kKeyConfirm);
    return true;
}

// Steps through the code prompts; true when the configuration request went out.
bool KeyInCodes(const char* installerCode, const char* userCode) {
    PressKey(kKeyConfig);
    if (MenuMode() != kConfigPasswordMode || !KeyInCode(installerCode))
        return false;
    if (pd::TestBit(pd::cfg::kNo, pd::cfg::Direct_access_to_program_mode_for_installer_code,
                    pd::cfg::Direct_access_to_program_mode_for_installer_code_Bit))
        return true;
    if (MenuMode() != kUserAllowsConfigPasswordMode || !KeyInCode(userCode))
        return false;
    // The keypad waits for the panel's answer exactly when it sent the request; its own mode
    // changes only once the panel grants.
    return MenuMode() == kWaitingMode;
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int EnterConfigMode(const char* installerCode, const char* userCode) {
    if (LimitedAccess() || !Link().connected.load())
        return 0;
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::ClearBits(st::kNo, st::Restart_Network, 1u << st::Restart_Network_Bit);
    if (InConfigurationMode(Keypad8Mode()))
        return 0;
    if (KeyInCodes(installerCode, userCode)) {
        // Under the model lock still, so the panel's answer, applied under it, ends this wait.
        StartConfigRequestWait();
        return 1;
    }
    SetKeypad8Mode(kGuardMode);
    pd::WriteU32(ks::kNo, ks::Menu_Mode, kWorkMode);
    return 0;
}

extern "C" void ExitConfigMode(void) {
    if (!Link().connected.load() || LimitedAccess())
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendSetBitsRequest(ek::kNo, ek::Config_Exit_Event, kKeypad8Bit);
    SetKeypad8Mode(kGuardMode);
}
