#pragma once
// The panel information record: 48 little-endian bytes the panel stores in STAT at offset 180
// before it raises Full_Panel_Info_Ready_Event for keypad 8. The program reads the first 36.

#include <cstddef>
#include <cstdint>

namespace halvoranlink {

// Bits of PanelInfoRecord::flags.
inline constexpr uint32_t kPanelInfoRfId = 1u << 0;
inline constexpr uint32_t kPanelInfoGsm = 1u << 1;
inline constexpr uint32_t kPanelInfoRfModule = 1u << 2;
inline constexpr uint32_t kPanelInfoAudio = 1u << 3;

struct PanelInfoRecord {
    uint32_t flags;
    uint32_t hardwareVersion;    // high 16 bits major, low 16 bits minor
    uint32_t serialNumber;
    uint32_t channelChip;        // byte 0 model digit, bytes 1 and 2 version
    uint32_t audioChipVersion;   // four bytes
    uint32_t firmwareVersion;    // byte 2 major, byte 1 minor, byte 0 build
    uint32_t rfModuleVersion;    // high 16 bits major, low 16 bits minor
    uint32_t rfModuleFrequency;  // bits 0-30 in 10 kHz, bit 31 set: 38400 baud
    uint32_t audioFileVersion;   // bytes 2, 1, 0
    uint8_t unused[12];
};
static_assert(sizeof(PanelInfoRecord) == 48);

inline constexpr uint32_t kPanelInfoRecordOffset = 180;  // in STAT
inline constexpr size_t kPanelInfoRecordSize = sizeof(PanelInfoRecord);

// Which bytes of the record the panel wrote since a request cleared it: the ready event is its
// answer only once every byte has come (a frame of the record lost on the line leaves the
// cleared bytes, which are no answer).
void ForgetPanelInfoRecord();
// A write of count bytes at offset into structure; notes the bytes it puts into the record.
void NotePanelInfoRecordWrite(int structure, uint32_t offset, uint32_t count);
bool PanelInfoRecordWhole();

}  // namespace halvoranlink
