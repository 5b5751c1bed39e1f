/*
 * Small helpers that read and write the panel data for the keypad and area of the current pass.
 * The pass selects the word or bit, so none of the keypad helpers takes a keypad number, and
 * calling them outside a pass would address the wrong element. Events take two routes: Raise sets
 * the event and also marks it for sending, while the system events for mode and display changes
 * are only raised.
 */
#include "halvoranlink/keypad/keypadaccess.h"

#include "halvoranlink/keypad/outgoingevents.h"

namespace halvoranlink::keypad {

namespace ks = paneldata::kstat;
namespace st = paneldata::stat;

// Takes a bit number, not a mask; the other flags in the word are kept.
void SetKeypadFlag(int bit) { paneldata::SetBits(ks::kNo, ks::Keypad_Flags, 1u << bit); }
[[gnu::hot]] void ClearKeypadFlag(int bit) { paneldata::ClearBits(ks::kNo, ks::Keypad_Flags, 1u << bit); }

uint32_t KeypadMode() { return Kstat(ks::Keypad_Mode + ks::Keypad_Mode_Stride * PassKeypad()); }

void SetKeypadMode(uint32_t mode) {
    SetKstat(ks::Keypad_Mode + ks::Keypad_Mode_Stride * PassKeypad(), mode);
}

// The whole word is replaced, so exactly one mode is set at a time. CurrentMenuMode relies on
// this.
void SetMenuMode(int mode) { SetKstat(ks::Menu_Mode, 1u << mode); }

uint32_t AreaState() {
    namespace bs = paneldata::bus_bstat;
    return Bus(bs::Area_State + bs::Area_State_Stride * PassArea());
}

// The stay state counts as armed, so what is refused or needs a code in an armed area is treated
// the same in both.
bool AreaIsArmed() {
    const uint32_t state = AreaState();
    return state == kAreaArmed || state == kAreaStay;
}

void ShiftKeyIntoCode() {
    // Each digit takes four bits: 0x12 followed by key 3 becomes 0x123. Eight digits fill the
    // word, and a ninth pushes out the first.
    SetKstat(ks::Remote_Keypad_Code, KeyedCode() << 4 | (KeyCode() & 0xF));
    RaiseModeUpdated();
}

bool UserBit(uint32_t cfgOffset, int user) { return CfgBit(cfgOffset, uint32_t(user)); }

bool UserCanOperateAtThisKeypad(int user) {
    namespace cf = paneldata::cfg;
    // One word per keypad, one bit per user.
    return UserBit(cf::User_can_operate_at_keypad + 4 * PassKeypad(), user);
}

// Returns the lowest-numbered active user with the keyed code, or -1. It checks no permissions, so
// the caller has to. An empty code is rejected first, so it cannot match a user whose stored code
// equals the empty value.
int FindUserByCode() {
    const uint32_t code = KeyedCode();
    if (code == kEmptyCode) return -1;
    for (int user = 0; user < kUserCount; ++user) {
        if (BusBit(paneldata::bus_bstat::Active_User, uint32_t(user)) &&
            Cfg(paneldata::cfg::user_code + 4 * uint32_t(user)) == code)
            return user;
    }
    return -1;
}

void Raise(int structNo, uint32_t offset, uint32_t bit) {
    // An event word has 32 bits; a larger number, such as an area or user out of range, is dropped
    // without an event.
    if (bit > 31) return;
    paneldata::RaiseEvent(structNo, offset, int(bit));
    MarkEventToSend(structNo, offset, bit);
}

void RaiseForKeypad(uint32_t fieldOffset) {
    const uint32_t keypad = PassKeypad();
    // Keypads are packed 32 to a word: keypad 35 would be bit 3 of the second word, at offset 4.
    Raise(paneldata::evt_keypad::kNo, fieldOffset + 4 * (keypad / 32), keypad % 32);
}

void RaiseSystemEvent(int bit) { paneldata::RaiseEvent(paneldata::evt_system::kNo, 0, bit); }
void RaiseModeChanged() { RaiseSystemEvent(paneldata::evt_system::Keypad_Mode_Changed_Event_Bit); }
void RaiseModeUpdated() { RaiseSystemEvent(paneldata::evt_system::Keypad_Mode_Updated_Event_Bit); }
void RaiseDisplayTime() { RaiseSystemEvent(paneldata::evt_system::Display_Time_Event_Bit); }

// Uses the same word and bit split as RaiseForKeypad, so it finds the bits which that function
// sets.
bool WorkingKeypadBit(int workStructNo, uint32_t fieldOffset) {
    const uint32_t keypad = PassKeypad();
    return paneldata::TestBit(workStructNo, fieldOffset + 4 * (keypad / 32), int(keypad % 32));
}

[[gnu::hot]] bool WorkingBit(int workStructNo, uint32_t offset, int bit) {
    return paneldata::TestBit(workStructNo, offset, bit);
}

// Only adds one; setting the count back to zero is up to the code checks.
uint32_t CountCodeAttempt() {
    const uint32_t attempts = Kstat(kCodeAttempts) + 1;
    SetKstat(kCodeAttempts, attempts);
    return attempts;
}

}  // namespace halvoranlink::keypad
