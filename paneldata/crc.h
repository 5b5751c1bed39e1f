#pragma once
// The two checksums of the panel protocol.

#include <cstddef>
#include <cstdint>

namespace paneldata {

// The polynomial of every CRC-32 the system and the panel compute (configuration image,
// firmware images). With the initial value all ones this is CRC-32/MPEG-2.
inline constexpr uint32_t kCfgCrc32Polynomial = 0x04C11DB7;
inline constexpr uint32_t kCfgCrc32Initial = 0xFFFFFFFF;
// Bytes of the configuration image the CRC covers; the CRC itself follows them.
inline constexpr uint32_t kCfgCrcCoveredBytes = 10676;

// CRC-32, most significant bit first, not reflected, no final XOR. A negative length or a null
// pointer counts as no data and gives the initial value.
uint32_t CalcCrc32(uint32_t initial, uint32_t polynomial, const void* data, int length);
// The configuration CRC: initial value all ones, kCfgCrc32Polynomial.
uint32_t CalcCrc32(const void* data, size_t length);

// CRC-16 with polynomial 0x8005, most significant bit first, not reflected, no final XOR.
uint16_t CalcCrc16(uint16_t initial, const uint8_t* data, int length);
// With the initial value 0xFFFF (CRC-16/CMS), as the camera-picture check uses it.
uint16_t CalcCrc16(const void* data, size_t length);

}  // namespace paneldata
