#pragma once
// The thirty numbered panel structures, their table, the event flag words and the model lock.
//
// Every structure is a packed little-endian byte image. A structure is addressed as number plus
// byte offset; every generic access goes through StructTable, which bounds it. Each deliverable
// has exactly one instance of the model.

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace paneldata {

inline constexpr int kStructCount = 30;
inline constexpr int kNoNotifyBit = -1;

// Structure numbers. Each event structure exists twice: the odd number is the incoming copy
// (frames and local raises write it), the even number below it the working copy the logic reads.
enum StructNo : uint8_t {
    kCFG = 0,
    kSTAT = 1,
    kBUS_BSTAT = 2,
    kKSTAT = 3,
    kLSTAT = 4,
    kLOG = 5,
    kEVT_System_Event_Work = 6,
    kEVT_System_Event = 7,
    kEVT_Fail_Event_Work = 8,
    kEVT_Fail_Event = 9,
    kEVT_Zone_Event_Work = 10,
    kEVT_Zone_Event = 11,
    kEVT_Panel_Event_Work = 12,
    kEVT_Panel_Event = 13,
    kEVT_Output_Event_Work = 14,
    kEVT_Output_Event = 15,
    kEVT_Keypad_Event_Work = 16,
    kEVT_Keypad_Event = 17,
    kEVT_User_Event_Work = 18,
    kEVT_User_Event = 19,
    kEVT_Keyswitch_Event_Work = 20,
    kEVT_Keyswitch_Event = 21,
    kEVT_Device_User_Event_Work = 22,
    kEVT_Device_User_Event = 23,
    kEVT_Logic_Adaptor_Event_Work = 24,
    kEVT_Logic_Adaptor_Event = 25,
    kEVT_Remote_Keypad_Event_Work = 26,
    kEVT_Remote_Keypad_Event = 27,
    kEVT_Extender_Event_Work = 28,
    kEVT_Extender_Event = 29,
};

inline constexpr uint32_t kCfgSize = 10680;
inline constexpr uint32_t kStatSize = 2912;
inline constexpr uint32_t kBusBstatSize = 340;
inline constexpr uint32_t kKstatSize = 172;
inline constexpr uint32_t kLstatSize = 72;
inline constexpr uint32_t kLogSize = 1472;

// The structures themselves (zero at start). Working copies of event structures are reached
// through StructTable by number.
extern uint8_t CFG[kCfgSize];
extern uint8_t STAT[kStatSize];
extern uint8_t BUS_BSTAT[kBusBstatSize];
extern uint8_t KSTAT[kKstatSize];
extern uint8_t LSTAT[kLstatSize];
extern uint8_t LOG[kLogSize];

// Buffer, notify bit and size of every structure, in three parallel arrays.
struct StructTableType {
    uint8_t* buffer[kStructCount];
    int32_t notifyBit[kStructCount];
    uint32_t size[kStructCount];
};
extern const StructTableType StructTable;

// Bounded lookups: a number outside 0..29 gives nullptr, kNoNotifyBit and 0.
uint8_t* StructBuffer(int structNo);
int32_t StructNotifyBit(int structNo);
uint32_t StructSize(int structNo);
// True when [offset, offset + length) lies inside structure structNo.
bool StructRangeValid(int structNo, uint32_t offset, uint32_t length);

// Bit 0: an event is pending; bit n (1..12): the incoming structure with notify bit n was written.
extern uint32_t PendingEvents;
// The copy of PendingEvents taken by the last LatchIncomingEvents.
extern uint32_t LatchedEvents;

// The configuration image in use: the live CFG, or DefaultCfgImage after ResetConfigToDefaults.
extern uint8_t* CurrentCfg;
extern uint8_t DefaultCfgImage[kCfgSize];

// The model lock: guards every structure, PendingEvents, LatchedEvents and CurrentCfg. It is
// recursive because the state-update loop may run again from inside a frame application on the
// same thread. When the transmit lock is also needed it is always taken inside this one.
std::recursive_mutex& ModelLock();

// LatchedEvents := PendingEvents; each working copy := its incoming copy.
void LatchIncomingEvents();
// PendingEvents := 0; every incoming copy := zeros.
void ClearIncomingEvents();

// Marks incoming event structure structNo as written: its notify bit and bit 0 of PendingEvents.
void MarkEventWritten(int structNo);
// Raises one bit of a word of an incoming event structure and marks the structure written.
// Out-of-range structures, offsets or bits are ignored.
void RaiseEvent(int structNo, uint32_t offset, int bit);

// Little-endian access to the bytes of any structure. Reads outside the structure give 0 and
// writes outside it are ignored, so an index from outside can never reach beyond a buffer.
uint32_t ReadU32(int structNo, uint32_t offset);
uint16_t ReadU16(int structNo, uint32_t offset);
uint8_t ReadU8(int structNo, uint32_t offset);
void WriteU32(int structNo, uint32_t offset, uint32_t value);
void WriteU16(int structNo, uint32_t offset, uint16_t value);
void WriteU8(int structNo, uint32_t offset, uint8_t value);
bool TestBit(int structNo, uint32_t offset, int bit);
void SetBits(int structNo, uint32_t offset, uint32_t mask);
void ClearBits(int structNo, uint32_t offset, uint32_t mask);

// Raw little-endian helpers over a byte pointer (the caller bounds the pointer).
inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Store32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void Store16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

}  // namespace paneldata
