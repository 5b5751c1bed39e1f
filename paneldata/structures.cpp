/*
 * Stores the panel model in fixed buffers and gives bounded access to it by structure number and
 * byte offset. Frames and local raises write the incoming event copies, and PendingEvents records
 * which of them were touched. LatchIncomingEvents then freezes both for the logic, and
 * ClearIncomingEvents empties the incoming side for the next round. None of these functions takes
 * ModelLock itself, so the caller holds it across a whole sequence.
 */
#include "paneldata/structures.h"

#include <cstring>

namespace paneldata {

alignas(4) uint8_t CFG[kCfgSize];
alignas(4) uint8_t STAT[kStatSize];
alignas(4) uint8_t BUS_BSTAT[kBusBstatSize];
alignas(4) uint8_t KSTAT[kKstatSize];
alignas(4) uint8_t LSTAT[kLstatSize];
alignas(4) uint8_t LOG[kLogSize];
alignas(4) uint8_t DefaultCfgImage[kCfgSize];

uint32_t PendingEvents = 0;
uint32_t LatchedEvents = 0;
// StructTable entry 0 stays bound to CFG, so access by number kCFG reaches the live image even
// while this pointer selects DefaultCfgImage.
uint8_t* CurrentCfg = CFG;

namespace {

// The twelve event structures of one copy, in structure order. The working copies form one
// block and the incoming copies another of the same layout, so that a latch is one copy and a
// clear one fill: the state-update loop does both on every pass, ten times a second and more
// while a panel is connected.
struct EventCopies {
    alignas(4) uint8_t system[32];
    alignas(4) uint8_t fail[8];
    alignas(4) uint8_t zone[28];
    alignas(4) uint8_t panel[56];
    alignas(4) uint8_t output[28];
    alignas(4) uint8_t keypad[268];
    alignas(4) uint8_t user[664];
    alignas(4) uint8_t keyswitch[4];
    alignas(4) uint8_t deviceUser[12];
    alignas(4) uint8_t logicAdaptor[8];
    alignas(4) uint8_t remoteKeypad[36];
    alignas(4) uint8_t extender[24];
};
// Every array length is a multiple of four, so the alignment adds no gaps and the lengths add up
// to exactly 1168.
static_assert(sizeof(EventCopies) == 1168, "no padding between the structures");

EventCopies WorkingEvents;
EventCopies IncomingEvents;

}  // namespace

// Expands to the working copy and then the incoming one, which puts them at an even number and the
// odd number after it.
#define PANELDATA_EVENT_PAIR(a) WorkingEvents.a, IncomingEvents.a
#define PANELDATA_EVENT_SIZE(a) sizeof WorkingEvents.a, sizeof IncomingEvents.a

// The three arrays share one index, so their order must follow StructNo. Notify bits exist only
// for incoming copies: structure 7 has bit 1, structure 9 bit 2, and so on to structure 29 with
// bit 12.
const StructTableType StructTable = {
    {CFG, STAT, BUS_BSTAT, KSTAT, LSTAT, LOG,
     PANELDATA_EVENT_PAIR(system), PANELDATA_EVENT_PAIR(fail),
     PANELDATA_EVENT_PAIR(zone), PANELDATA_EVENT_PAIR(panel),
     PANELDATA_EVENT_PAIR(output), PANELDATA_EVENT_PAIR(keypad),
     PANELDATA_EVENT_PAIR(user), PANELDATA_EVENT_PAIR(keyswitch),
     PANELDATA_EVENT_PAIR(deviceUser), PANELDATA_EVENT_PAIR(logicAdaptor),
     PANELDATA_EVENT_PAIR(remoteKeypad), PANELDATA_EVENT_PAIR(extender)},
    {-1, -1, -1, -1, -1, -1, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5,
     -1, 6, -1, 7, -1, 8, -1, 9, -1, 10, -1, 11, -1, 12},
    {kCfgSize, kStatSize, kBusBstatSize, kKstatSize, kLstatSize, kLogSize,
     PANELDATA_EVENT_SIZE(system), PANELDATA_EVENT_SIZE(fail), PANELDATA_EVENT_SIZE(zone),
     PANELDATA_EVENT_SIZE(panel), PANELDATA_EVENT_SIZE(output), PANELDATA_EVENT_SIZE(keypad),
     PANELDATA_EVENT_SIZE(user), PANELDATA_EVENT_SIZE(keyswitch),
     PANELDATA_EVENT_SIZE(deviceUser), PANELDATA_EVENT_SIZE(logicAdaptor),
     PANELDATA_EVENT_SIZE(remoteKeypad), PANELDATA_EVENT_SIZE(extender)},
};

#undef PANELDATA_EVENT_PAIR
#undef PANELDATA_EVENT_SIZE

uint8_t* StructBuffer(int structNo) {
    return structNo >= 0 && structNo < kStructCount ? StructTable.buffer[structNo] : nullptr;
}

[[gnu::hot]] int32_t StructNotifyBit(int structNo) {
    return structNo >= 0 && structNo < kStructCount ? StructTable.notifyBit[structNo] : kNoNotifyBit;
}

uint32_t StructSize(int structNo) {
    return structNo >= 0 && structNo < kStructCount ? StructTable.size[structNo] : 0;
}

// Subtracting from size avoids the wrap of offset + length: offset 0xFFFFFFFC with length 4 would
// add up to 0 and seem to fit. An unknown number has size 0, so any access of one byte or more
// fails.
[[gnu::hot]] bool StructRangeValid(int structNo, uint32_t offset, uint32_t length) {
    const uint32_t size = StructSize(structNo);
    return offset <= size && length <= size - offset;
}

[[gnu::hot]] std::recursive_mutex& ModelLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Latch and clear belong under one hold of ModelLock; an event raised between them would be wiped
// without reaching the working copies.
[[gnu::hot]] void LatchIncomingEvents() {
    LatchedEvents = PendingEvents;
    std::memcpy(&WorkingEvents, &IncomingEvents, sizeof WorkingEvents);
}

[[gnu::hot]] void ClearIncomingEvents() {
    PendingEvents = 0;
    std::memset(&IncomingEvents, 0, sizeof IncomingEvents);
}

[[gnu::hot]] void MarkEventWritten(int structNo) {
    const int32_t bit = StructNotifyBit(structNo);
    // Bit 0 is the general pending flag, so a structure's own bit starts at 1. Structure 11 has
    // bit 3 and adds 0x9.
    if (bit > 0) PendingEvents |= (1u << bit) | 1u;
}

[[gnu::hot]] void RaiseEvent(int structNo, uint32_t offset, int bit) {
    // Everything is checked before the write, because SetBits drops a bad offset silently and the
    // structure would still be marked as written.
    if (StructNotifyBit(structNo) <= 0 || bit < 0 || bit > 31 || !StructRangeValid(structNo, offset, 4))
        return;
    SetBits(structNo, offset, 1u << bit);
    MarkEventWritten(structNo);
}

[[gnu::hot]] uint32_t ReadU32(int structNo, uint32_t offset) {
    // The range test comes first, so a bad structure number never indexes the table.
    return StructRangeValid(structNo, offset, 4) ? Load32(StructTable.buffer[structNo] + offset) : 0;
}

uint16_t ReadU16(int structNo, uint32_t offset) {
    return StructRangeValid(structNo, offset, 2) ? Load16(StructTable.buffer[structNo] + offset) : 0;
}

uint8_t ReadU8(int structNo, uint32_t offset) {
    return StructRangeValid(structNo, offset, 1) ? StructTable.buffer[structNo][offset] : 0;
}

[[gnu::hot]] void WriteU32(int structNo, uint32_t offset, uint32_t value) {
    if (StructRangeValid(structNo, offset, 4)) Store32(StructTable.buffer[structNo] + offset, value);
}

void WriteU16(int structNo, uint32_t offset, uint16_t value) {
    if (StructRangeValid(structNo, offset, 2)) Store16(StructTable.buffer[structNo] + offset, value);
}

void WriteU8(int structNo, uint32_t offset, uint8_t value) {
    if (StructRangeValid(structNo, offset, 1)) StructTable.buffer[structNo][offset] = value;
}

[[gnu::hot]] bool TestBit(int structNo, uint32_t offset, int bit) {
    // The bound on bit matters because shifting a 32-bit value by 32 or more is undefined.
    return bit >= 0 && bit < 32 && (ReadU32(structNo, offset) >> bit & 1u) != 0;
}

[[gnu::hot]] void SetBits(int structNo, uint32_t offset, uint32_t mask) {
    // A read followed by a write, not an atomic step: without the lock, two threads setting
    // different bits of one word could lose one of them.
    WriteU32(structNo, offset, ReadU32(structNo, offset) | mask);
}

[[gnu::hot]] void ClearBits(int structNo, uint32_t offset, uint32_t mask) {
    WriteU32(structNo, offset, ReadU32(structNo, offset) & ~mask);
}

}  // namespace paneldata
