#pragma once
// Small accessors the keypad logic uses on the mirror: the KSTAT words of the logic, the pass's
// keypad and area, the configuration through CurrentCfg, codes, and the raise of a request.
// Everything here runs under the model lock, inside an iteration of the state-update loop.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "paneldata/elements.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink::keypad {

// KSTAT words of the logic that the field table does not name.
inline constexpr uint32_t kConfigUser = 52;
inline constexpr uint32_t kLastCodeUser = 56;
inline constexpr uint32_t kLiveCountdown = 84;
inline constexpr uint32_t kRegistrationDelay = 88;
inline constexpr uint32_t kRegistrationCountdown = 92;
inline constexpr uint32_t kLockoutCountdown = 100;
inline constexpr uint32_t kMenuCommand = 112;
inline constexpr uint32_t kCodeAttempts = paneldata::kstat::Code_Attempts_Word;

inline constexpr uint32_t kEmptyCode = 0xFFFFFFFFu;
inline constexpr uint32_t kNoKey = 255;
inline constexpr uint32_t kLastBusKeypad = 7;
inline constexpr uint32_t kRemoteKeypad = 8;   // the highest paired keypad
inline constexpr uint32_t kLastArea = 3;
using paneldata::kExtenderCount;
using paneldata::kKeypadCount;
using paneldata::kOutputCount;
using paneldata::kTimeZoneCount;
using paneldata::kUserCount;
using paneldata::kZoneCount;

// Periods, in passes that carry the tick event.
inline constexpr uint32_t kLivePeriod = 60;
inline constexpr uint32_t kRegistrationPeriod = 12;
inline constexpr uint32_t kRegistrationFirstDelay = 2;
inline constexpr uint32_t kDisplayTimePeriod = 6;
inline constexpr uint32_t kWaitingPeriod = 10;
inline constexpr uint32_t kLockoutPeriod = 900;
inline constexpr uint32_t kLockoutAttempts = 9;     // more than this locks the keypad
inline constexpr uint32_t kWrongPasswordAttempts = 4;  // more than this is reported

// Area state values (BUS_BSTAT word per area).
inline constexpr uint32_t kAreaArmed = 1u << paneldata::bus_bstat::Area_is_Armed_Bit;
inline constexpr uint32_t kAreaStay = 1u << paneldata::bus_bstat::Area_in_Stay_Mode_Bit;
inline constexpr uint32_t kAreaEmpty = 1u << paneldata::bus_bstat::Area_is_empty_Bit;

// Keypad mode values.
inline constexpr uint32_t kGuardMode = 1u << paneldata::kstat::Guard_Mode_Bit;
inline constexpr uint32_t kConfigurationMode = 1u << paneldata::kstat::Configuration_Mode_Bit;
inline constexpr uint32_t kUserConfigurationMode = 1u << paneldata::kstat::User_Configuration_Mode_Bit;
inline constexpr uint32_t kWizardConfigMode = 1u << paneldata::kstat::Wizard_Config_Mode_Bit;

// Plain word access per structure, straight to its buffer and bounded as through StructTable
// (a read outside gives 0, a write outside is ignored): the logic reads some hundred words on
// every 100 ms tick.
template <size_t Size>
inline uint32_t Word(const uint8_t (&buffer)[Size], uint32_t offset) {
    return offset <= Size - 4 ? paneldata::Load32(buffer + offset) : 0;
}
template <size_t Size>
inline void SetWord(uint8_t (&buffer)[Size], uint32_t offset, uint32_t value) {
    if (offset <= Size - 4) paneldata::Store32(buffer + offset, value);
}
inline uint32_t Kstat(uint32_t offset) { return Word(paneldata::KSTAT, offset); }
inline void SetKstat(uint32_t offset, uint32_t value) { SetWord(paneldata::KSTAT, offset, value); }
inline uint32_t Stat(uint32_t offset) { return Word(paneldata::STAT, offset); }
inline void SetStat(uint32_t offset, uint32_t value) { SetWord(paneldata::STAT, offset, value); }
inline uint32_t Bus(uint32_t offset) { return Word(paneldata::BUS_BSTAT, offset); }
inline bool BusBit(uint32_t offset, uint32_t bit) { return bit < 32 && (Bus(offset) >> bit & 1u) != 0; }

// The configuration in use (CurrentCfg); a read outside the image gives 0.
inline uint32_t Cfg(uint32_t offset) {
    const uint8_t* image = paneldata::CurrentCfg;
    return image != nullptr && offset <= paneldata::kCfgSize - 4 ? paneldata::Load32(image + offset) : 0;
}
inline bool CfgBit(uint32_t offset, uint32_t bit) { return bit < 32 && (Cfg(offset) >> bit & 1u) != 0; }

// The KSTAT flag word.
inline bool KeypadFlag(int bit) {
    return bit >= 0 && bit < 32 && (Kstat(paneldata::kstat::Keypad_Flags) >> bit & 1u) != 0;
}
void SetKeypadFlag(int bit);
void ClearKeypadFlag(int bit);

// The keypad and area of the current pass (Current_Keypad and Current_Area), bounded to the
// paired keypads 0-8 and the areas 0-3 so that no per-keypad or per-area field is overrun.
inline uint32_t PassKeypad() { return std::min(Stat(paneldata::stat::Current_Keypad), kRemoteKeypad); }
inline uint32_t PassArea() { return std::min(Stat(paneldata::stat::Current_Area), kLastArea); }
inline bool IsBusKeypad(uint32_t keypad) { return keypad <= kLastBusKeypad; }
inline uint32_t KeypadBit(uint32_t keypad) { return 1u << (keypad % 32); }

// This keypad's mode word and the menu mode word (menu mode n holds 1 << n).
uint32_t KeypadMode();
void SetKeypadMode(uint32_t mode);
inline bool InMenuMode(int mode) { return Kstat(paneldata::kstat::Menu_Mode) == 1u << mode; }
void SetMenuMode(int mode);

// This area's state word; "armed" means armed or stay-armed.
uint32_t AreaState();
bool AreaIsArmed();

// The code keyed so far.
inline uint32_t KeyedCode() { return Kstat(paneldata::kstat::Remote_Keypad_Code); }
inline void ClearKeyedCode() { SetKstat(paneldata::kstat::Remote_Keypad_Code, kEmptyCode); }
inline uint32_t KeyCode() { return Kstat(paneldata::kstat::Key_Code); }
// code := code << 4 OR key, then mode updated.
void ShiftKeyIntoCode();

// The user search: the first user 0-31 with its Active_User bit set whose configured code
// equals the keyed code; -1 when the keyed code is empty or nobody matches.
int FindUserByCode();
bool UserBit(uint32_t cfgOffset, int user);
bool UserCanOperateAtThisKeypad(int user);

// Raises a bit of an incoming event structure; requests in the structures sent to the panel
// are also marked for sending at the end of the iteration.
void Raise(int structNo, uint32_t offset, uint32_t bit);
// Raises this keypad's bit of a one-bit-per-keypad field of EVT_Keypad_Event.
void RaiseForKeypad(uint32_t fieldOffset);
void RaiseSystemEvent(int bit);
void RaiseModeChanged();
void RaiseModeUpdated();
void RaiseDisplayTime();

// The bit of this keypad in a per-keypad field of a working copy.
bool WorkingKeypadBit(int workStructNo, uint32_t fieldOffset);
bool WorkingBit(int workStructNo, uint32_t offset, int bit);

// Increments Code_Attempts; the result is the new count.
uint32_t CountCodeAttempt();

}  // namespace halvoranlink::keypad
