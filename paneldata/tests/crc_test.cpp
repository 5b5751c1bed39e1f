/*
 * Checks the CRC-32 and CRC-16 routines against published check values for the nine digits, and
 * their results for empty, negative and null input.
 */
#include "paneldata/crc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace paneldata {

namespace {
const char kCheck[] = "123456789";
}

TEST(Crc32, ConfigurationPolynomialGivesTheMpeg2CheckValue) {
    EXPECT_EQ(CalcCrc32(kCheck, 9), 0x0376E6E7u);
    // The short form must equal the long one with the configuration's initial value and
    // polynomial.
    EXPECT_EQ(CalcCrc32(kCfgCrc32Initial, kCfgCrc32Polynomial, kCheck, 9), 0x0376E6E7u);
}

TEST(Crc32, InitialZeroIsTheFirmwareForm) {
    // CRC-32/MPEG-2 with initial value 0 is the published CRC-32/POSIX before its final XOR.
    EXPECT_EQ(CalcCrc32(0, kCfgCrc32Polynomial, kCheck, 9), 0x765E7680u ^ 0xFFFFFFFFu);
}

TEST(Crc32, NoDataGivesTheInitialValue) {
    EXPECT_EQ(CalcCrc32(0x12345678u, kCfgCrc32Polynomial, kCheck, 0), 0x12345678u);
    // A negative length or a null pointer counts as no data, so the initial value comes back
    // unchanged.
    EXPECT_EQ(CalcCrc32(0x12345678u, kCfgCrc32Polynomial, kCheck, -5), 0x12345678u);
    EXPECT_EQ(CalcCrc32(0x12345678u, kCfgCrc32Polynomial, nullptr, 9), 0x12345678u);
    EXPECT_EQ(CalcCrc32(kCheck, 0), 0xFFFFFFFFu);
}

TEST(Crc32, RunsInPiecesLikeOnce) {
    // No final XOR is applied, so the result for "1234" can serve as the initial value for
    // "56789".
    const uint32_t head = CalcCrc32(kCfgCrc32Initial, kCfgCrc32Polynomial, kCheck, 4);
    EXPECT_EQ(CalcCrc32(head, kCfgCrc32Polynomial, kCheck + 4, 5), 0x0376E6E7u);
}

TEST(Crc16, CmsCheckValueAndEmptyInput) {
    EXPECT_EQ(CalcCrc16(0xFFFF, reinterpret_cast<const uint8_t*>(kCheck), 9), 0xAEE7);
    // The two-argument form starts from 0xFFFF.
    EXPECT_EQ(CalcCrc16(kCheck, 9), 0xAEE7);
    EXPECT_EQ(CalcCrc16(0x1D0F, reinterpret_cast<const uint8_t*>(kCheck), 0), 0x1D0F);
    EXPECT_EQ(CalcCrc16(0x1D0F, nullptr, 3), 0x1D0F);
    // Initial value 0 is the published CRC-16/UMTS.
    EXPECT_EQ(CalcCrc16(0, reinterpret_cast<const uint8_t*>(kCheck), 9), 0xFEE8);
}

}  // namespace paneldata
