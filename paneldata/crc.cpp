/*
 * Computes both checksums by shifting data through a register from the top bit: the CRC-32 bit by
 * bit, because its polynomial is an argument, and the CRC-16 through a table built at compile time
 * for its fixed polynomial.
 */
#include "paneldata/crc.h"

#include <array>

namespace paneldata {

namespace {

uint32_t Crc32Bytes(uint32_t crc, uint32_t polynomial, const uint8_t* p, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        uint32_t x = ((crc >> 24) ^ p[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) x = (x & 0x80000000u) ? (x << 1) ^ polynomial : x << 1;
        crc = x ^ (crc << 8);
    }
    return crc;
}

// Entry n is the register after byte n alone. For n = 1, seven shifts turn 0x0100 into 0x8000, and
// the eighth drops that bit and leaves 0x8005.
constexpr std::array<uint16_t, 256> MakeCrc16Table() {
    std::array<uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        uint16_t x = uint16_t(n << 8);
        for (int bit = 0; bit < 8; ++bit) x = (x & 0x8000u) ? uint16_t((x << 1) ^ 0x8005u) : uint16_t(x << 1);
        table[n] = x;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = MakeCrc16Table();

uint16_t Crc16Bytes(uint16_t crc, const uint8_t* p, size_t length) {
    for (size_t i = 0; i < length; ++i) crc = uint16_t((crc << 8) ^ kCrc16Table[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

}  // namespace

uint32_t CalcCrc32(uint32_t initial, uint32_t polynomial, const void* data, int length) {
    // The length is tested while still signed, since a negative one would turn into a huge size_t.
    // With no final XOR, a result can be the initial value for the next block.
    if (data == nullptr || length <= 0) return initial;
    return Crc32Bytes(initial, polynomial, static_cast<const uint8_t*>(data), size_t(length));
}

uint32_t CalcCrc32(const void* data, size_t length) {
    if (data == nullptr) return kCfgCrc32Initial;
    return Crc32Bytes(kCfgCrc32Initial, kCfgCrc32Polynomial, static_cast<const uint8_t*>(data), length);
}

uint16_t CalcCrc16(uint16_t initial, const uint8_t* data, int length) {
    if (data == nullptr || length <= 0) return initial;
    return Crc16Bytes(initial, data, size_t(length));
}

uint16_t CalcCrc16(const void* data, size_t length) {
    if (data == nullptr) return 0xFFFF;
    return Crc16Bytes(0xFFFF, static_cast<const uint8_t*>(data), length);
}

}  // namespace paneldata
