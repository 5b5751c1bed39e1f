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
uint8_t* CurrentCfg = CFG;

namespace {

// The twelve pairs of event structures: working copy, incoming copy.
alignas(4) uint8_t SystemEvent[2][32];
alignas(4) uint8_t FailEvent[2][8];
alignas(4) uint8_t ZoneEvent[2][28];
alignas(4) uint8_t PanelEvent[2][56];
alignas(4) uint8_t OutputEvent[2][28];
alignas(4) uint8_t KeypadEvent[2][268];
alignas(4) uint8_t UserEvent[2][664];
alignas(4) uint8_t KeyswitchEvent[2][4];
alignas(4) uint8_t DeviceUserEvent[2][12];
alignas(4) uint8_t LogicAdaptorEvent[2][8];
alignas(4) uint8_t RemoteKeypadEvent[2][36];
alignas(4) uint8_t ExtenderEvent[2][24];

}  // namespace

#define PANELDATA_EVENT_PAIR(a) a[0], a[1]

const StructTableType StructTable = {
    {CFG, STAT, BUS_BSTAT, KSTAT, LSTAT, LOG,
     PANELDATA_EVENT_PAIR(SystemEvent), PANELDATA_EVENT_PAIR(FailEvent),
     PANELDATA_EVENT_PAIR(ZoneEvent), PANELDATA_EVENT_PAIR(PanelEvent),
     PANELDATA_EVENT_PAIR(OutputEvent), PANELDATA_EVENT_PAIR(KeypadEvent),
     PANELDATA_EVENT_PAIR(UserEvent), PANELDATA_EVENT_PAIR(KeyswitchEvent),
     PANELDATA_EVENT_PAIR(DeviceUserEvent), PANELDATA_EVENT_PAIR(LogicAdaptorEvent),
     PANELDATA_EVENT_PAIR(RemoteKeypadEvent), PANELDATA_EVENT_PAIR(ExtenderEvent)},
    {-1, -1, -1, -1, -1, -1, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5,
     -1, 6, -1, 7, -1, 8, -1, 9, -1, 10, -1, 11, -1, 12},
    {kCfgSize, kStatSize, kBusBstatSize, kKstatSize, kLstatSize, kLogSize,
     32, 32, 8, 8, 28, 28, 56, 56, 28, 28, 268, 268, 664, 664, 4, 4, 12, 12, 8, 8, 36, 36, 24, 24},
};

#undef PANELDATA_EVENT_PAIR

uint8_t* StructBuffer(int structNo) {
    return structNo >= 0 && structNo < kStructCount ? StructTable.buffer[structNo] : nullptr;
}

int32_t StructNotifyBit(int structNo) {
    return structNo >= 0 && structNo < kStructCount ? StructTable.notifyBit[structNo] : kNoNotifyBit;
}

uint32_t StructSize(int structNo) {
    return structNo >= 0 && structNo < kStructCount ? StructTable.size[structNo] : 0;
}

bool StructRangeValid(int structNo, uint32_t offset, uint32_t length) {
    const uint32_t size = StructSize(structNo);
    return offset <= size && length <= size - offset;
}

std::recursive_mutex& ModelLock() {
    static std::recursive_mutex lock;
    return lock;
}

void LatchIncomingEvents() {
    LatchedEvents = PendingEvents;
    for (int n = kEVT_System_Event_Work; n < kStructCount; n += 2)
        std::memcpy(StructTable.buffer[n], StructTable.buffer[n + 1], StructTable.size[n]);
}

void ClearIncomingEvents() {
    PendingEvents = 0;
    for (int n = kEVT_System_Event; n < kStructCount; n += 2)
        std::memset(StructTable.buffer[n], 0, StructTable.size[n]);
}

void MarkEventWritten(int structNo) {
    const int32_t bit = StructNotifyBit(structNo);
    if (bit > 0) PendingEvents |= (1u << bit) | 1u;
}

void RaiseEvent(int structNo, uint32_t offset, int bit) {
    if (StructNotifyBit(structNo) <= 0 || bit < 0 || bit > 31 || !StructRangeValid(structNo, offset, 4))
        return;
    SetBits(structNo, offset, 1u << bit);
    MarkEventWritten(structNo);
}

uint32_t ReadU32(int structNo, uint32_t offset) {
    return StructRangeValid(structNo, offset, 4) ? Load32(StructTable.buffer[structNo] + offset) : 0;
}

uint16_t ReadU16(int structNo, uint32_t offset) {
    return StructRangeValid(structNo, offset, 2) ? Load16(StructTable.buffer[structNo] + offset) : 0;
}

uint8_t ReadU8(int structNo, uint32_t offset) {
    return StructRangeValid(structNo, offset, 1) ? StructTable.buffer[structNo][offset] : 0;
}

void WriteU32(int structNo, uint32_t offset, uint32_t value) {
    if (StructRangeValid(structNo, offset, 4)) Store32(StructTable.buffer[structNo] + offset, value);
}

void WriteU16(int structNo, uint32_t offset, uint16_t value) {
    if (StructRangeValid(structNo, offset, 2)) Store16(StructTable.buffer[structNo] + offset, value);
}

void WriteU8(int structNo, uint32_t offset, uint8_t value) {
    if (StructRangeValid(structNo, offset, 1)) StructTable.buffer[structNo][offset] = value;
}

bool TestBit(int structNo, uint32_t offset, int bit) {
    return bit >= 0 && bit < 32 && (ReadU32(structNo, offset) >> bit & 1u) != 0;
}

void SetBits(int structNo, uint32_t offset, uint32_t mask) {
    WriteU32(structNo, offset, ReadU32(structNo, offset) | mask);
}

void ClearBits(int structNo, uint32_t offset, uint32_t mask) {
    WriteU32(structNo, offset, ReadU32(structNo, offset) & ~mask);
}

}  // namespace paneldata
