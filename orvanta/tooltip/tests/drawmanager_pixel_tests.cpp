// Pixel arithmetic of the draw manager on 0xAARRGGBB pixels.
#include "orvanta/tooltip/richdrawmanager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each row holds one call: a function pointer, its input and the exact pixel expected. The pointer
// takes one pixel only, so the wrappers below fix the factor of the darken and lighten calls, one
// wrapper per factor.
struct PixelCase {
    const char* name;
    QRgb (*op)(QRgb);
    QRgb in;
    QRgb out;
};

// Names the case in test listings.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name;
}

QRgb Grey(QRgb p) {
    return CRichDrawManager::GreyPixel(p);
}
// Each channel becomes 255 minus itself: 200, 100, 50 give 55, 155, 205, or 0x379BCD.
QRgb Invert(QRgb p) {
    return CRichDrawManager::InvertPixel(p);
}
// Fractions are cut off: 50 * 0.75 = 37.5 is expected as 37 (0x25).
QRgb Darken75(QRgb p) {
    return CRichDrawManager::DarkenPixel(p, 0.75);
}
QRgb Darken0(QRgb p) {
    return CRichDrawManager::DarkenPixel(p, 0.0);
}
// The row's input has alpha 0x80, so a computed result, with alpha 0, would fail even where the
// colour is the same.
QRgb Darken1(QRgb p) {
    return CRichDrawManager::DarkenPixel(p, 1.0);
}
QRgb DarkenNegative(QRgb p) {
    return CRichDrawManager::DarkenPixel(p, -0.5);
}
// A channel grows by a quarter of itself: 200 gives 250, and 50 gives 62.5, cut to 62 (0x3E).
QRgb Lighten25(QRgb p) {
    return CRichDrawManager::LightenPixel(p, 0.25);
}
QRgb Lighten1(QRgb p) {
    return CRichDrawManager::LightenPixel(p, 1.0);
}
QRgb Lighten0(QRgb p) {
    return CRichDrawManager::LightenPixel(p, 0.0);
}
QRgb LightenTooMuch(QRgb p) {
    return CRichDrawManager::LightenPixel(p, 1.5);
}

class PixelOperation : public testing::TestWithParam<PixelCase> {};

// The operation runs a second time for the hexadecimal message, so it must depend on its argument
// alone.
TEST_P(PixelOperation, GivesTheChannelArithmetic) {
    const PixelCase& c = GetParam();
    EXPECT_EQ(c.op(c.in), c.out) << std::hex << c.op(c.in);
}

// Computed results carry alpha 0; out-of-range factors give the pixel back unchanged, alpha too.
INSTANTIATE_TEST_SUITE_P(
    Table, PixelOperation,
    testing::Values(
        PixelCase{"grey_weights", Grey, 0xFFC86432, 0x007C7C7C},  // 59.8 + 58.7 + 5.7
        PixelCase{"grey_white", Grey, 0x00FFFFFF, 0x00FFFFFF},
        PixelCase{"invert", Invert, 0xFFC86432, 0x00379BCD},
        PixelCase{"darken_three_quarters", Darken75, 0x80C86432, 0x00964B25},
        PixelCase{"darken_to_black", Darken0, 0x00C86432, 0x00000000},
        PixelCase{"darken_by_one_is_no_change", Darken1, 0x80C86432, 0x80C86432},
        PixelCase{"darken_negative_is_no_change", DarkenNegative, 0x80C86432, 0x80C86432},
        PixelCase{"lighten_quarter", Lighten25, 0xFFC86432, 0x00FA7D3E},
        PixelCase{"lighten_caps_at_255", Lighten1, 0x00C86432, 0x00FFC864},
        PixelCase{"lighten_zero_is_no_change", Lighten0, 0x80C86432, 0x80C86432},
        PixelCase{"lighten_above_one_is_no_change", LightenTooMuch, 0x80C86432, 0x80C86432}),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

TEST(PixelMix, HalfOfWhiteOverBlackTruncatesTo127) {
    EXPECT_EQ(CRichDrawManager::MixPixels(0xFFFFFFFF, 0.5, 0xFF000000, 0.5), 0x007F7F7Fu);
}

TEST(PixelMix, WeighsEachChannelSeparately) {
    // 0.25 * (200, 100, 0) + 0.75 * (0, 100, 200) = (50, 100, 150)
    EXPECT_EQ(CRichDrawManager::MixPixels(0x00C86400, 0.25, 0x000064C8, 0.75), 0x00326496u);
}

// Unlike lightening, mixing does not cap at 255, and the carry must not reach the alpha byte.
TEST(PixelMix, KeepsOnlyTheLowEightBitsOfAnOverflowingSum) {
    // 255 + 255 = 510 -> 0x1FE -> 0xFE
    EXPECT_EQ(CRichDrawManager::MixPixels(0x00FF0000, 1.0, 0x00FF0000, 1.0), 0x00FE0000u);
}

}  // namespace
