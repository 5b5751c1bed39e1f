// Background fills: solid colour, the banded gradients and the textured patterns.
#include "orvanta/tooltip/richdrawmanager.h"
#include "orvanta/tooltip/tests/drawmanager_testutil.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using drawtest::At;
using drawtest::Device;

constexpr COLORREF kBackground = RGB(10, 200, 30);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey128 = RGB(128, 128, 128);

// --- solid ------------------------------------------------------------------------------------

TEST(FillSolid, OutOfRangeCodesFillWithTheBeginColour) {
    for (int effect : {-1, 0, 16, 1000, -77}) {
        CRichDrawManager dm;
        QImage dc = Device(12, 8, kBackground);
        dm.FillEffect(dc, effect, CRect(2, 1, 9, 6), RGB(200, 40, 90), kBlack, kWhite, 5, 0);
        EXPECT_EQ(At(dc, 2, 1), RGB(200, 40, 90)) << effect;
        EXPECT_EQ(At(dc, 8, 5), RGB(200, 40, 90)) << effect;
        EXPECT_EQ(At(dc, 9, 5), kBackground) << effect;  // right and bottom are exclusive
        EXPECT_EQ(At(dc, 8, 6), kBackground) << effect;
        EXPECT_EQ(At(dc, 1, 1), kBackground) << effect;
        EXPECT_EQ(qAlpha(dc.pixel(2, 1)), 255);
        if (effect == 16)
            drawtest::SavePicture(dc, "fill_solid");
    }
}

// --- gradients --------------------------------------------------------------------------------

int Band(int from, int to, int k) {
    return (from * (64 - k) + to * k) >> 6;
}

TEST(FillGradient, SixtyFourColumnsEachTakeTheirOwnBand) {
    CRichDrawManager dm;
    QImage dc = Device(64, 10, kBackground);
    const COLORREF begin = RGB(0, 64, 255);
    const COLORREF end = RGB(255, 128, 0);
    dm.FillEffect(dc, CRichDrawManager::EFFECT_HGRADIENT, CRect(0, 0, 64, 10), begin, kBlack, end,
                  5, 0);
    drawtest::SavePicture(dc, "fill_hgradient_64");
    for (int k = 0; k < 64; ++k) {
        const COLORREF expected = RGB(Band(0, 255, k), Band(64, 128, k), Band(255, 0, k));
        EXPECT_EQ(At(dc, k, 0), expected) << "column " << k;
        EXPECT_EQ(At(dc, k, 9), expected) << "column " << k;
    }
    // The last band is 63/64 of the way: 255 * 63 / 64 = 251.
    EXPECT_EQ(At(dc, 63, 5), RGB(251, 127, 3));
}

TEST(FillGradient, VerticalBandsOnTallerRectanglesAreSeveralRowsHigh) {
    CRichDrawManager dm;
    QImage dc = Device(6, 128, kBackground);
    dm.FillEffect(dc, CRichDrawManager::EFFECT_VGRADIENT, CRect(0, 0, 6, 128), kBlack, kBlack,
                  kWhite, 5, 0);
    drawtest::SavePicture(dc, "fill_vgradient_128");
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(At(dc, 3, 2 * k), RGB(Band(0, 255, k), Band(0, 255, k), Band(0, 255, k))) << k;
        EXPECT_EQ(At(dc, 3, 2 * k + 1), At(dc, 3, 2 * k)) << k;
    }
}

TEST(FillGradient, NarrowRectanglesDrawOnlyTheBandsThatHaveWidth) {
    // Three columns: band k covers [3k/64, 3(k+1)/64); the last band that starts at a column wins.
    CRichDrawManager dm;
    QImage dc = Device(3, 2, kBackground);
    dm.FillLinearGradient(dc, CRect(0, 0, 3, 2), kBlack, kWhite, true);
    EXPECT_EQ(At(dc, 0, 0), RGB(Band(0, 255, 21), Band(0, 255, 21), Band(0, 255, 21)));
    EXPECT_EQ(At(dc, 1, 0), RGB(Band(0, 255, 42), Band(0, 255, 42), Band(0, 255, 42)));
    EXPECT_EQ(At(dc, 2, 0), RGB(Band(0, 255, 63), Band(0, 255, 63), Band(0, 255, 63)));
}

struct SplitCase {
    const char* name;
    int effect;
    COLORREF mid;
    int v0, v3, v4, v8;  // grey value at positions 0, 3, 4 and 8 of a 9-pixel run
};

// Names the case in test listings.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class FillSplitGradient : public testing::TestWithParam<SplitCase> {};

// Begin black and end white over 9 pixels: the first part is 4 pixels (9 / 2), the second 5.
TEST_P(FillSplitGradient, SplitsAtHalfTheSizeWithTheSmallerPartFirst) {
    const SplitCase& c = GetParam();
    const bool horizontal = c.effect % 2 == 1;
    CRichDrawManager dm;
    QImage dc = horizontal ? Device(9, 4, kBackground) : Device(4, 9, kBackground);
    dm.FillEffect(dc, c.effect, horizontal ? CRect(0, 0, 9, 4) : CRect(0, 0, 4, 9), kBlack, c.mid,
                  kWhite, 5, 0);
    drawtest::SavePicture(dc, QString("fill_split_") + c.name);
    auto grey = [&](int i) { return horizontal ? At(dc, i, 2) : At(dc, 2, i); };
    EXPECT_EQ(grey(0), RGB(c.v0, c.v0, c.v0));
    EXPECT_EQ(grey(3), RGB(c.v3, c.v3, c.v3));
    EXPECT_EQ(grey(4), RGB(c.v4, c.v4, c.v4));
    EXPECT_EQ(grey(8), RGB(c.v8, c.v8, c.v8));
}

// Pixel 0 holds band 15 of the 4-pixel part, pixel 3 band 63; pixel 4 holds band 12 of the
// 5-pixel part, pixel 8 band 63.
INSTANTIATE_TEST_SUITE_P(
    Table, FillSplitGradient,
    testing::Values(
        SplitCase{"hcgradient", CRichDrawManager::EFFECT_HCGRADIENT, kGrey128, 59, 251, 207, 3},
        SplitCase{"vcgradient", CRichDrawManager::EFFECT_VCGRADIENT, kGrey128, 59, 251, 207, 3},
        SplitCase{"3hgradient", CRichDrawManager::EFFECT_3HGRADIENT, RGB(100, 100, 100), 23, 98,
                  129, 252},
        SplitCase{"3vgradient", CRichDrawManager::EFFECT_3VGRADIENT, RGB(100, 100, 100), 23, 98,
                  129, 252}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(FillGradient, IgnoresTheTopByteOfTheColours) {
    CRichDrawManager dm;
    QImage dc = Device(64, 2, kBackground);
    dm.FillEffect(dc, CRichDrawManager::EFFECT_HGRADIENT, CRect(0, 0, 64, 2),
                  0x02000000 | RGB(10, 20, 30), kBlack, 0x01000000 | RGB(10, 20, 30), 5, 0);
    EXPECT_EQ(At(dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(At(dc, 63, 1), RGB(10, 20, 30));
}

// --- patterns ---------------------------------------------------------------------------------
//
// With end black, mid grey 128 and begin white the palette maps index i to grey i, so the red
// channel of a pixel reads back its palette index. With granularity 0 the noise is 0, or 1 for the
// one random value in 32768 that is 32767; hardbump adds it twice.

struct Probe {
    int x, y;
    int index;
};

struct PatternCase {
    const char* name;
    int effect;
    Probe probes[5];  // top left, top right, bottom left, bottom right, centre of a 40 x 20 fill
    int slack;        // how far above the index noise may push a pixel
};

// Names the case in test listings.
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

class FillPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(FillPattern, CornerAndCentrePixelsFollowTheFormulas) {
    const PatternCase& c = GetParam();
    CRichDrawManager dm;
    QImage dc = Device(44, 24, kBackground);
    dm.FillEffect(dc, c.effect, CRect(2, 2, 42, 22), kWhite, kGrey128, kBlack, 0, 0);
    drawtest::SavePicture(dc, QString("fill_pattern_") + c.name);
    for (const Probe& p : c.probes) {
        const COLORREF colour = At(dc, 2 + p.x, 2 + p.y);
        EXPECT_EQ(GetRValue(colour), GetBValue(colour)) << c.name;
        EXPECT_GE(GetRValue(colour), p.index) << c.name << " at " << p.x << "," << p.y;
        EXPECT_LE(GetRValue(colour), p.index + c.slack) << c.name << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(At(dc, 1, 1), kBackground);
    EXPECT_EQ(At(dc, 42, 22), kBackground);
    EXPECT_EQ(At(dc, 42, 10), kBackground);
}

// Rows i count from the bottom (top row 19), columns j from the left; w = 40, h = 20.
INSTANTIATE_TEST_SUITE_P(
    Table, FillPattern,
    testing::Values(
        PatternCase{
            "noise", 7, {{0, 0, 128}, {39, 0, 128}, {0, 19, 128}, {39, 19, 128}, {20, 10, 128}}, 1},
        // 127 * i / 20 + (40 - j) * 127 / 40
        PatternCase{"diagshade",
                    8,
                    {{0, 0, 247}, {39, 0, 123}, {0, 19, 127}, {39, 19, 3}, {20, 10, 120}},
                    1},
        // 255 * i / 20
        PatternCase{
            "hshade", 9, {{0, 0, 242}, {39, 0, 242}, {0, 19, 0}, {39, 19, 0}, {20, 10, 114}}, 1},
        // (40 - j) * 255 / 40
        PatternCase{
            "vshade", 10, {{0, 0, 255}, {39, 0, 6}, {0, 19, 255}, {39, 19, 6}, {20, 10, 127}}, 1},
        // 128 + cube(i * 255 / 20 - 127): cube(115) = 92, cube(-127) = -125, cube(-13) = 0
        PatternCase{
            "hbump", 11, {{0, 0, 220}, {39, 0, 220}, {0, 19, 3}, {39, 19, 3}, {20, 10, 128}}, 1},
        // 128 + cube((40 - j) * 255 / 40 - 127): cube(128) = 128 makes 256, stored as 0
        PatternCase{
            "vbump", 12, {{0, 0, 0}, {39, 0, 20}, {0, 19, 0}, {39, 19, 20}, {20, 10, 128}}, 1},
        // both bumps summed and clamped to 0..255
        PatternCase{"softbump",
                    13,
                    {{0, 0, 255}, {39, 0, 112}, {0, 19, 131}, {39, 19, 0}, {20, 10, 128}},
                    1},
        // the row bump, with bevels where |j - 20| passes 14 + (i - 10)^2 * 6 / 100
        PatternCase{
            "hardbump", 14, {{0, 0, 255}, {39, 0, 21}, {0, 19, 3}, {39, 19, 3}, {20, 10, 128}}, 2},
        // diagonal shade 107 * i / 20 + (40 - j) * 107 / 40 under streaks of 0..39
        PatternCase{"metal",
                    15,
                    {{0, 0, 208}, {39, 0, 103}, {0, 19, 107}, {39, 19, 2}, {20, 10, 101}},
                    41}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST(FillPatternNoise, SpreadsByTheGranularityAroundTheMiddle) {
    CRichDrawManager dm;
    QImage dc = Device(64, 64, kBackground);
    dm.FillEffect(dc, CRichDrawManager::EFFECT_NOISE, CRect(0, 0, 64, 64), kWhite, kGrey128, kBlack,
                  20, 0);
    drawtest::SavePicture(dc, "fill_noise_granularity20");
    int lowest = 255, highest = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            lowest = std::min(lowest, GetRValue(At(dc, x, y)));
            highest = std::max(highest, GetRValue(At(dc, x, y)));
        }
    EXPECT_GE(lowest, 108);
    EXPECT_LE(highest, 148);
    EXPECT_LT(lowest, 118);  // 4096 draws reach near both ends
    EXPECT_GT(highest, 138);
}

TEST(FillPatternColouring, MovesThePaletteTowardTheBeginColour) {
    struct Case {
        int coloring;
        int bottomRow;  // hshade's bottom row is index 0 = the end colour before colouring
    };
    for (Case c : {Case{0, 0}, Case{50, 127}, Case{100, 255}, Case{250, 255}}) {
        CRichDrawManager dm;
        QImage dc = Device(20, 10, kBackground);
        dm.FillEffect(dc, CRichDrawManager::EFFECT_HSHADE, CRect(0, 0, 20, 10), kWhite, kGrey128,
                      kBlack, 0, uint8_t(c.coloring));
        EXPECT_EQ(GetRValue(At(dc, 5, 9)), c.bottomRow) << c.coloring;
        if (c.coloring == 50)
            drawtest::SavePicture(dc, "fill_hshade_coloring50");
    }
}

TEST(FillPatternColouring, PaletteRunsFromEndOverMidToBegin) {
    // vshade's left column is index 255 (begin), its columns near w/2 sit at the mid colour.
    CRichDrawManager dm;
    QImage dc = Device(256, 4, kBackground);
    dm.FillEffect(dc, CRichDrawManager::EFFECT_VSHADE, CRect(0, 0, 256, 4), RGB(255, 0, 0),
                  RGB(0, 255, 0), RGB(0, 0, 255), 0, 0);
    drawtest::SavePicture(dc, "fill_vshade_three_colours");
    EXPECT_EQ(At(dc, 0, 1), RGB(255, 0, 0));
    // Column 127: index 129 * 255 / 256 = 128 = (127 * mid + begin) / 128.
    EXPECT_EQ(At(dc, 127, 1), RGB(1, 253, 0));
    EXPECT_EQ(At(dc, 255, 1), RGB(0, 0, 255));  // index 0 = end
}

TEST(FillPattern, EmptyOrInvertedRectanglesDrawNothing) {
    for (int effect = 0; effect <= 15; ++effect) {
        for (const CRect& r : {CRect(5, 5, 5, 9), CRect(5, 5, 9, 5), CRect(9, 9, 5, 5)}) {
            CRichDrawManager dm;
            QImage dc = Device(12, 12, kBackground);
            const QImage before = dc;
            dm.FillEffect(dc, effect, r, kWhite, kGrey128, kBlack, 5, 0);
            EXPECT_EQ(drawtest::CountDiffering(dc, before), 0) << "effect " << effect;
        }
    }
}

// Rectangles one pixel high or narrower than the bevel, and sizes past the random divisors,
// draw without faults and cover exactly the visible part of the rectangle.
TEST(FillPattern, DegenerateAndHugeRectanglesFillOnlyTheVisiblePart) {
    const CRect rects[] = {CRect(1, 1, 30, 2),
                           CRect(1, 1, 2, 30),
                           CRect(1, 1, 2, 2),
                           CRect(1, 1, 6, 9),
                           CRect(-40000, 3, 40000, 9),
                           CRect(3, -70000, 9, 70000),
                           CRect(-2147483647, -5, 2147483647, 4)};
    for (int effect = 7; effect <= 15; ++effect) {
        for (const CRect& r : rects) {
            CRichDrawManager dm;
            QImage dc = Device(32, 32, kBackground);
            dm.FillEffect(dc, effect, r, RGB(250, 240, 230), RGB(240, 230, 220), RGB(230, 220, 210),
                          200, 0);
            int inside = 0, outside = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    if (in)
                        inside += At(dc, x, y) != kBackground;
                    else
                        outside += At(dc, x, y) != kBackground;
                }
            EXPECT_EQ(outside, 0) << "effect " << effect << " rect " << r.left << "," << r.top;
            EXPECT_GT(inside, 0) << "effect " << effect << " rect " << r.left << "," << r.top;
        }
    }
}

TEST(FillPattern, HardbumpOnePixelHighKeepsItsBevels) {
    CRichDrawManager dm;
    QImage dc = Device(40, 1, kBackground);
    dm.FillEffect(dc, CRichDrawManager::EFFECT_HARDBUMP, CRect(0, 0, 40, 1), kWhite, kGrey128,
                  kBlack, 0, 0);
    // h = 1: the bevel does not bend (edge = 20 - 6 = 14); the left bevel starts at hi - 0,
    // the right one ends at lo + 128 / 6, the middle keeps the row bump 128 + cube(-127).
    EXPECT_EQ(GetRValue(At(dc, 0, 0)), 255);
    EXPECT_GE(GetRValue(At(dc, 39, 0)), 21);
    EXPECT_LE(GetRValue(At(dc, 39, 0)), 22);
    EXPECT_GE(GetRValue(At(dc, 20, 0)), 3);
    EXPECT_LE(GetRValue(At(dc, 20, 0)), 5);
}

TEST(FillEffect, GalleryOfAllSixteenEffects) {
    CRichDrawManager dm;
    QImage dc = Device(4 * 110, 4 * 70, kWhite);
    for (int effect = 0; effect < 16; ++effect) {
        const CRect cell(effect % 4 * 110 + 5, effect / 4 * 70 + 5, effect % 4 * 110 + 105,
                         effect / 4 * 70 + 65);
        dm.FillEffect(dc, effect, cell, RGB(40, 80, 200), RGB(230, 230, 250), RGB(250, 160, 40), 10,
                      20);
    }
    drawtest::SavePicture(dc, "fill_gallery");
    // Every effect fills its whole cell and nothing beside it, and no two look alike.
    std::vector<QImage> drawn;
    for (int effect = 0; effect < 16; ++effect) {
        const int left = effect % 4 * 110 + 5, top = effect / 4 * 70 + 5;
        for (const QPoint& p : {QPoint(left, top), QPoint(left + 99, top + 59)})
            EXPECT_NE(At(dc, p.x(), p.y()), kWhite) << "effect " << effect;
        for (const QPoint& p : {QPoint(left - 1, top), QPoint(left + 100, top + 59),
                                QPoint(left, top + 60)})
            EXPECT_EQ(At(dc, p.x(), p.y()), kWhite) << "effect " << effect;
        drawn.push_back(dc.copy(left, top, 100, 60));
        for (int other = 0; other < effect; ++other)
            EXPECT_NE(drawn[size_t(other)], drawn.back()) << effect << " looks like " << other;
    }
}

TEST(FillEffect, NullOrNon32BitImagesAreLeftAlone) {
    CRichDrawManager dm;
    QImage null;
    dm.FillEffect(null, 9, CRect(0, 0, 4, 4), kWhite, kGrey128, kBlack, 0, 0);
    EXPECT_TRUE(null.isNull());
    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3)});
    indexed.fill(0);
    for (int effect : {0, 1, 9})
        dm.FillEffect(indexed, effect, CRect(0, 0, 8, 8), kWhite, kGrey128, kBlack, 0, 0);
    EXPECT_EQ(indexed.pixelIndex(3, 3), 0);
    EXPECT_EQ(indexed.format(), QImage::Format_Indexed8);
}

}  // namespace
