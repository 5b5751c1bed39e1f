/*
 * Puts the library's global mirror into a known state before each test, then turns test calls into
 * events and loop passes. An input helper writes its values to the mirror, raises an event bit and
 * lets Run() process it; frames written on the way collect in link_, and Frames() converts them
 * for comparison. A raised event has no effect until a pass runs. The event helpers take the model
 * lock, while the free accessors below take none themselves.
 */
#include "halvoranlink/keypad/tests/keypadfixture.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "halvoranlink/keypad/outgoingevents.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/defaults.h"

namespace keypadtest {

namespace pd = paneldata;

namespace {

// The caller must hold the model lock. The zero fill has to come first, because the unused code
// slots then get kEmpty, which is not zero.
void ResetConfiguration() {
    std::memset(pd::CFG, 0, pd::kCfgSize);
    for (uint32_t user = 0; user < 32; ++user) pd::WriteU32(pd::cfg::kNo, pd::cfg::user_code + 4 * user, kEmpty);
    for (uint32_t zone = 0; zone < 8; ++zone)
        pd::WriteU32(pd::cfg::kNo, pd::cfg::time_zone_password + 4 * zone, kEmpty);
    pd::WriteU32(pd::cfg::kNo, pd::cfg::installer_code, kInstallerCode);
    // Keypad 8 belongs to every area.
    for (uint32_t area = 0; area < 4; ++area)
        pd::WriteU32(pd::cfg::kNo, pd::cfg::Keypad_Assigned_To_Area + 4 * area, 0x1FF);
}

}  // namespace

uint32_t SentFrame::Value() const {
    uint32_t value = 0;
    // Short data leaves the missing high bytes zero, and bytes after the fourth are ignored. The
    // cast keeps a shift by 24 unsigned.
    for (size_t i = 0; i < data.size() && i < 4; ++i) value |= uint32_t(data[i]) << (8 * i);
    return value;
}

// Shows only the first four data bytes, so frames that differ later print alike although they
// compare unequal.
std::string SentFrame::Describe() const {
    char text[96];
    std::snprintf(text, sizeof text, "struct %d offset %u count 0x%X value 0x%08X", structure, offset, count,
                  Value());
    return text;
}

// The count field carries the operation: 0 sets the mask's bits and 0xFFFF resets them. Mask 0x100
// becomes the bytes 00 01 00 00.
SentFrame BitFrame(int structure, uint32_t offset, uint32_t mask, bool set) {
    return SentFrame{structure, offset, set ? 0u : 0xFFFFu,
                     {uint8_t(mask), uint8_t(mask >> 8), uint8_t(mask >> 16), uint8_t(mask >> 24)}};
}

void PrintTo(const SentFrame& frame, std::ostream* out) { *out << frame.Describe(); }

void KeypadLogicTest::SetUp() {
    std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
    ResetConfiguration();
    pd::WriteU32(pd::lstat::kNo, pd::lstat::This_Keypad_Number, 8);
    pd::ResetPanelStates();
    // Clearing before the latch keeps events left by an earlier test from being latched into this
    // one.
    pd::ClearIncomingEvents();
    pd::LatchIncomingEvents();
    pd::ClearIncomingEvents();
    pd::LatchedEvents = 0;
    std::memset(&halvoranlink::EventSendMasks, 0, sizeof halvoranlink::EventSendMasks);
    link_ = std::make_unique<halvoranlink::MemoryTransport>(false);
}

void KeypadLogicTest::TearDown() { link_.reset(); }

void KeypadLogicTest::RaiseSystem(int bit) {
    std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
    pd::RaiseEvent(pd::evt_system::kNo, pd::evt_system::Flags, bit);
}

// The keypad number is the bit raised within the field, so the default raises bit 8.
void KeypadLogicTest::RaisePanelKeypadBit(uint32_t field, uint32_t keypad) {
    std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
    pd::RaiseEvent(pd::evt_panel::kNo, field, int(keypad));
}

void KeypadLogicTest::RaisePanelFlag(int bit) {
    std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
    pd::RaiseEvent(pd::evt_panel::kNo, pd::evt_panel::Flags, bit);
}

void KeypadLogicTest::Run() { halvoranlink::RunStateUpdate(); }

void KeypadLogicTest::Tick() {
    RaiseSystem(pd::evt_system::System_Timer_Event_Bit);
    Run();
}

void KeypadLogicTest::KeypadTick() {
    RaiseSystem(pd::evt_system::Keypad_Timer_Event_Bit);
    Run();
}

void KeypadLogicTest::Start() {
    RaiseSystem(pd::evt_system::Start_Event_Bit);
    Run();
}

void KeypadLogicTest::ConfigReceived() {
    RaiseSystem(pd::evt_system::CFG_Received_Event_Bit);
    Run();
}

// The key code must be in place before the pass that handles the press.
void KeypadLogicTest::Press(uint32_t key) {
    SetKstat(pd::kstat::Key_Code, key);
    RaiseSystem(pd::evt_system::Key_Press_Event_Bit);
    Run();
}

// Replaces the whole keyed code, including digits typed before.
void KeypadLogicTest::PressWithCode(uint32_t key, uint32_t code) {
    SetKstat(pd::kstat::Remote_Keypad_Code, code);
    Press(key);
}

// One pass per digit. Only '0' to '9' are valid: ':' would become 10, which is kConfigKey.
void KeypadLogicTest::TypeDigits(const char* digits) {
    for (const char* d = digits; *d != '\0'; ++d) Press(uint32_t(*d - '0'));
}

uint32_t Kstat(uint32_t offset) { return pd::ReadU32(pd::kstat::kNo, offset); }
void SetKstat(uint32_t offset, uint32_t value) { pd::WriteU32(pd::kstat::kNo, offset, value); }
uint32_t MenuMode() { return Kstat(pd::kstat::Menu_Mode); }
// True only if no other mode bit is set; bit 3 needs the word to be exactly 8.
bool InMenuMode(int bit) { return MenuMode() == 1u << bit; }
void SetMenuMode(int bit) { SetKstat(pd::kstat::Menu_Mode, 1u << bit); }
uint32_t KeypadMode(uint32_t keypad) { return Kstat(pd::kstat::Keypad_Mode + 4 * keypad); }
bool KeypadFlag(int bit) { return pd::TestBit(pd::kstat::kNo, pd::kstat::Keypad_Flags, bit); }
uint32_t KeyedCode() { return Kstat(pd::kstat::Remote_Keypad_Code); }
uint32_t CodeAttempts() { return Kstat(pd::kstat::Code_Attempts_Word); }
void SetCfg(uint32_t offset, uint32_t value) { pd::WriteU32(pd::cfg::kNo, offset, value); }
void SetCfgBit(uint32_t offset, int bit) { pd::SetBits(pd::cfg::kNo, offset, 1u << bit); }
void SetBus(uint32_t offset, uint32_t value) { pd::WriteU32(pd::bus_bstat::kNo, offset, value); }
void SetBusBit(uint32_t offset, int bit) { pd::SetBits(pd::bus_bstat::kNo, offset, 1u << bit); }
void ClearBusBit(uint32_t offset, int bit) {
    pd::ClearBits(pd::bus_bstat::kNo, offset, 1u << bit);
}
uint32_t Stat(uint32_t offset) { return pd::ReadU32(pd::stat::kNo, offset); }

void SetAreaState(uint32_t area, uint32_t state) {
    SetBus(pd::bus_bstat::Area_State + 4 * area, state);
}

// Users are bits of one 32-bit word, so user must be 0 to 31.
void AddUser(int user, uint32_t code) {
    SetCfg(pd::cfg::user_code + 4 * uint32_t(user), code);
    SetBusBit(pd::bus_bstat::Active_User, user);
    SetCfgBit(pd::cfg::Keypad_User, user);
    for (uint32_t keypad = 0; keypad < 9; ++keypad) SetCfgBit(pd::cfg::User_can_operate_at_keypad + 4 * keypad, user);
}

std::vector<SentFrame> KeypadLogicTest::Frames() const {
    std::vector<SentFrame> frames;
    for (const halvoranlink::RecordedFrame& f : link_->Frames())
        frames.push_back(SentFrame{f.structure, f.offset, f.count, f.data});
    // Each frame takes nine bytes besides its data, so a four-byte mask counts as 13. A mismatch
    // fails the test but still returns the frames.
    EXPECT_EQ(link_->Bytes().size(), [&] {
        size_t total = 0;
        for (const SentFrame& f : frames) total += f.data.size() + 9;
        return total;
    }()) << "every byte written belongs to a well-formed frame";
    return frames;
}

std::vector<SentFrame> KeypadLogicTest::TakeFrames() {
    std::vector<SentFrame> frames = Frames();
    link_->ClearFrames();
    return frames;
}

}  // namespace keypadtest
