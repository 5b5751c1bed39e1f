#pragma once
// Test fixture of the keypad logic: a mirror reset to the idle state of keypad 8 on a known
// configuration, a recording transport that keeps every frame the library writes, and helpers
// that raise the logic's inputs and run the state-update loop pass by pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace keypadtest {

// One frame as written to the transport.
struct SentFrame {
    int structure;
    uint32_t offset;
    uint32_t count;
    std::vector<uint8_t> data;
    uint32_t Value() const;  // the first four data bytes, little-endian
    std::string Describe() const;
    bool operator==(const SentFrame& other) const = default;
};

void PrintTo(const SentFrame& frame, std::ostream* out);

// A table's test case prints as its name.
template <typename Case>
auto PrintTo(const Case& testCase, std::ostream* out) -> decltype(testCase.name, void()) {
    *out << testCase.name;
}

// A set-bits (or reset-bits) frame of one mask, as the outgoing events send it.
SentFrame BitFrame(int structure, uint32_t offset, uint32_t mask, bool set = true);

// Key codes used by the tests.
enum Key : uint32_t {
    kDigit0 = 0,
    kConfigKey = 10,
    kConfirm = 11,
    kButton1 = 12,
    kButton2 = 13,
    kButton3 = 14,
    kButton4 = 15,
    kConfirm2 = 16,
    kPrevious = 17,
    kNext = 18,
    kBack = 19,
    kControlMenu = 20,
    kHelp = 21,
    kFire = 22,
    kMedical = 23,
    kPanic = 24,
    kQuickArm = 25,
    kViewStatus = 26,
    kNoKey = 255,
};

// The mirror, read and written as the tests need it.
uint32_t Kstat(uint32_t offset);
void SetKstat(uint32_t offset, uint32_t value);
uint32_t MenuMode();
bool InMenuMode(int bit);
void SetMenuMode(int bit);
uint32_t KeypadMode(uint32_t keypad = 8);
bool KeypadFlag(int bit);
uint32_t KeyedCode();
uint32_t CodeAttempts();
void SetCfg(uint32_t offset, uint32_t value);
void SetCfgBit(uint32_t offset, int bit);
void SetBus(uint32_t offset, uint32_t value);
void SetBusBit(uint32_t offset, int bit);
void ClearBusBit(uint32_t offset, int bit);
uint32_t Stat(uint32_t offset);
void SetAreaState(uint32_t area, uint32_t state);
// A user with a code who is active, a keypad user and may operate at every keypad.
void AddUser(int user, uint32_t code);

class KeypadLogicTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inputs. Each raise only marks the event; Run() runs the state-update loop once.
    void RaiseSystem(int bit);
    void RaisePanelKeypadBit(uint32_t field, uint32_t keypad = 8);
    void RaisePanelFlag(int bit);
    void Run();
    // Raise and run in one step.
    void Tick();         // System_Timer_Event
    void KeypadTick();   // Keypad_Timer_Event
    void Start();        // Start_Event
    void ConfigReceived();
    void Press(uint32_t key);
    void PressWithCode(uint32_t key, uint32_t code);
    void TypeDigits(const char* digits);

    // Frames written since the last TakeFrames (which also forgets them).
    std::vector<SentFrame> Frames() const;
    std::vector<SentFrame> TakeFrames();

    std::unique_ptr<halvoranlink::MemoryTransport> link_;
};

// Codes used by the tests (packed digits).
inline constexpr uint32_t kInstallerCode = 0xFF123456;
inline constexpr uint32_t kUserCode = 0xFFFF1357;
inline constexpr uint32_t kWrongCode = 0xFFFF9999;
inline constexpr uint32_t kEmpty = 0xFFFFFFFF;

}  // namespace keypadtest
