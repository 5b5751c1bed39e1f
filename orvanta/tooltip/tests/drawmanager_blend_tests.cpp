// Blending by percent and by per-pixel alpha, shadows under a mask, and tiling.
#include "orvanta/tooltip/richdrawmanager.h"
#include "orvanta/tooltip/tests/drawmanager_testutil.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using drawtest::At;
using drawtest::Device;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// --- AlphaBlend -------------------------------------------------------------------------------

struct BlendCase {
    // May lie outside 0..100: the table also passes 250 and -30.
    int percent;
    COLORREF src;
    COLORREF dst;
    // Colour wanted at both checked corners of the blended area; the pixels around it keep dst.
    COLORREF expected;
};

// Names the case in test listings.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.percent << "%";
}

class AlphaBlendPercent : public testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlendPercent, MixesTheSourceAreaIntoTheDestinationArea) {
    const BlendCase& c = GetParam();
    CRichDrawManager dm;
    QImage dst = Device(10, 8, c.dst);
    QImage src = Device(6, 6, kBlack);
    src.fill(ToQColor(c.src));
    src.setPixel(0, 0, qRgb(1, 2, 3));  // outside the source area read below
    // Destination columns 2..5 and rows 3..5 take source columns 1..4 and rows 1..3. The odd pixel
    // at source (0, 0) lies just outside, so an origin that is ignored shows up as a wrong colour
    // at (2, 3).
    dm.AlphaBlend(dst, 2, 3, 4, 3, src, 1, 1, c.percent);
    // The number in the name is raised to at least 0, so the -30 case shares the name alphablend_0
    // with the 0 case.
    drawtest::SavePicture(dst, QString("alphablend_%1").arg(c.percent < 0 ? 0 : c.percent));
    EXPECT_EQ(At(dst, 2, 3), c.expected);
    EXPECT_EQ(At(dst, 5, 5), c.expected);
    EXPECT_EQ(At(dst, 6, 5), c.dst);  // the area is 4 x 3
    EXPECT_EQ(At(dst, 5, 6), c.dst);
    EXPECT_EQ(At(dst, 1, 3), c.dst);
    EXPECT_EQ(qAlpha(dst.pixel(2, 3)), 255);
}

// Percents above 100 count as 100 and those below 0 as 0. Fractions are dropped, not rounded: half
// of 255 is 127.5 and gives 127, a quarter is 63.75 and gives 63. In the last case red is 200 *
// 0.75 + 40 * 0.25 = 160 and blue is 40 * 0.75 + 200 * 0.25 = 80.
INSTANTIATE_TEST_SUITE_P(
    Table, AlphaBlendPercent,
    testing::Values(BlendCase{100, RGB(200, 100, 0), RGB(0, 100, 200), RGB(200, 100, 0)},
                    BlendCase{250, RGB(200, 100, 0), RGB(0, 100, 200), RGB(200, 100, 0)},
                    BlendCase{0, RGB(200, 100, 0), RGB(0, 100, 200), RGB(0, 100, 200)},
                    BlendCase{-30, RGB(200, 100, 0), RGB(0, 100, 200), RGB(0, 100, 200)},
                    BlendCase{50, kWhite, kBlack, RGB(127, 127, 127)},
                    BlendCase{50, RGB(200, 100, 0), RGB(0, 100, 200), RGB(100, 100, 100)},
                    BlendCase{25, kWhite, kBlack, RGB(63, 63, 63)},
                    BlendCase{75, RGB(200, 0, 40), RGB(40, 0, 200), RGB(160, 0, 80)}));

TEST(AlphaBlend, ClipsAreasThatReachOutsideEitherImage) {
    CRichDrawManager dm;
    QImage dst = Device(8, 8, kBlack);
    const QImage src = Device(4, 4, kWhite);
    // Destination area from (-2, 6) of 6 x 6, source from (-1, 0): only pixels inside both move.
    dm.AlphaBlend(dst, -2, 6, 6, 6, src, -1, 0, 100);
    int changed = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) changed += At(dst, x, y) == kWhite;
    // dst columns 0..3 map to source columns 1..4, of which 1..3 exist; rows 6..7 to rows 0..1.
    EXPECT_EQ(changed, 3 * 2);
    // Destination column 0 is two right of the area's start and so reads source column -1 + 2 = 1.
    // Column 3 would read source column 4, which does not exist, and stays black.
    EXPECT_EQ(At(dst, 0, 6), kWhite);
    EXPECT_EQ(At(dst, 2, 7), kWhite);
    EXPECT_EQ(At(dst, 3, 6), kBlack);
    // No pixel is checked here: the calls only have to return. Offset plus size passes the int
    // range, as in 2147483647 + 2147483647, so clipping cannot simply add the two as ints.
    for (int off : {-1000000, 1000000, 2147483647, -2147483647}) {
        dm.AlphaBlend(dst, off, off, 2147483647, 2147483647, src, 0, 0, 50);
        dm.AlphaBlend(dst, 0, 0, 8, 8, src, off, off, 50);
        dm.AlphaChannelBlend(dst, off, 0, 2147483647, 8, src, 0, off);
    }
}

TEST(AlphaBlend, SourceMayBeTheDestinationItself) {
    CRichDrawManager dm;
    QImage dc = Device(8, 2, kBlack);
    for (int x = 0; x < 8; ++x) dc.setPixel(x, 0, qRgb(x * 30, 0, 0));
    // Each pixel must come from the row as it was before the call. A plain left-to-right copy in
    // place would carry column 0 along and leave the whole row at red 0 instead of 0, 30, 60 up to
    // 180 in columns 1..7.
    dm.AlphaBlend(dc, 1, 0, 7, 1, dc, 0, 0, 100);  // shift the row right by one
    for (int x = 1; x < 8; ++x) EXPECT_EQ(GetRValue(At(dc, x, 0)), (x - 1) * 30) << x;
}

// --- AlphaChannelBlend ------------------------------------------------------------------------

TEST(AlphaChannelBlend, TakesEachPixelsOpacityFromItsAlpha) {
    CRichDrawManager dm;
    QImage dst = Device(4, 1, RGB(0, 0, 200));
    QImage src(4, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(255, 255, 255, 0));
    src.setPixel(1, 0, qRgba(255, 255, 255, 255));
    // The format is not premultiplied, so the stored red of 255 still has to be scaled: 255 * 128
    // / 255 = 128. The checks allow a difference of 1, which leaves the way of rounding open.
    src.setPixel(2, 0, qRgba(255, 0, 0, 128));
    src.setPixel(3, 0, qRgba(255, 0, 0, 51));
    dm.AlphaChannelBlend(dst, 0, 0, 4, 1, src, 0, 0);
    drawtest::SavePicture(dst, "alphachannelblend");
    EXPECT_EQ(At(dst, 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(At(dst, 1, 0), kWhite);
    EXPECT_NEAR(GetRValue(At(dst, 2, 0)), 128, 1);
    EXPECT_NEAR(GetBValue(At(dst, 2, 0)), 99, 1);   // 200 * 127 / 255
    EXPECT_NEAR(GetRValue(At(dst, 3, 0)), 51, 1);   // 0.2 of 255
    EXPECT_NEAR(GetBValue(At(dst, 3, 0)), 160, 1);  // 0.8 of 200
}

TEST(AlphaChannelBlend, ASourceWithoutAlphaChannelReadsAsTransparent) {
    CRichDrawManager dm;
    QImage dst = Device(3, 3, kBlack);
    // If the missing alpha were taken as 255, the white source would cover the black device.
    dm.AlphaChannelBlend(dst, 0, 0, 3, 3, Device(3, 3, kWhite), 0, 0);
    EXPECT_EQ(At(dst, 1, 1), kBlack);
}

// --- DrawShadow -------------------------------------------------------------------------------

QImage Mask(int w, int h, COLORREF outside, COLORREF inside, const CRect& shape) {
    // The right and bottom edges of shape are exclusive: CRect(4, 4, 26, 16) fills columns 4..25
    // and rows 4..15. The shape has to fit into w x h, because setPixel ignores positions outside
    // the image and warns about them.
    QImage mask = Device(w, h, outside);
    for (int y = shape.top; y < shape.bottom; ++y)
        for (int x = shape.left; x < shape.right; ++x) mask.setPixel(x, y, ToQColor(inside).rgb());
    return mask;
}

TEST(DrawShadow, DarkensByTheMasksBlueChannel) {
    struct Case {
        COLORREF mask;
        int expected;  // grey 200 darkened by blue / 255
    };
    // The last two masks separate blue from the other channels: full red and green do not lighten
    // the result, 200 * 51 / 255 = 40, and a red of 0 does not darken it while blue is 255.
    for (Case c : {Case{kWhite, 200}, Case{kBlack, 0}, Case{RGB(0, 0, 128), 100},
                   Case{RGB(255, 255, 51), 40}, Case{RGB(0, 200, 255), 200}}) {
        CRichDrawManager dm;
        QImage dc = Device(12, 12, RGB(200, 200, 200));
        // The area spans columns 2..7 and rows 3..7, so (2, 3) and (7, 7) are its opposite corners
        // and (8, 7) and (7, 8) the first pixels beyond them.
        dm.DrawShadow(dc, 2, 3, 6, 5, Device(6, 5, c.mask), false, 0, 0);
        EXPECT_EQ(At(dc, 2, 3), RGB(c.expected, c.expected, c.expected)) << std::hex << c.mask;
        EXPECT_EQ(At(dc, 7, 7), RGB(c.expected, c.expected, c.expected)) << std::hex << c.mask;
        EXPECT_EQ(At(dc, 8, 7), RGB(200, 200, 200));
        EXPECT_EQ(At(dc, 7, 8), RGB(200, 200, 200));
    }
}

TEST(DrawShadow, PlainShadowFollowsTheMaskShape) {
    CRichDrawManager dm;
    QImage dc = Device(40, 30, RGB(240, 240, 200));
    // Depths of 5 are passed but blurring is off, so they must not soften the edge: mask pixel (3,
    // 3) leaves the device untouched and its neighbour (4, 4) already has the full shadow.
    dm.DrawShadow(dc, 5, 5, 30, 20, Mask(30, 20, kWhite, RGB(0, 0, 100), CRect(4, 4, 26, 16)),
                  false, 5, 5);
    drawtest::SavePicture(dc, "shadow_plain");
    EXPECT_EQ(At(dc, 5 + 3, 5 + 3), RGB(240, 240, 200));
    EXPECT_EQ(At(dc, 5 + 4, 5 + 4), RGB(94, 94, 78));  // 240 * 100 / 255, 200 * 100 / 255
    EXPECT_EQ(At(dc, 5 + 25, 5 + 15), RGB(94, 94, 78));
    EXPECT_EQ(At(dc, 5 + 26, 5 + 15), RGB(240, 240, 200));
}

TEST(DrawShadow, BlurredShadowFadesOverTheDepth) {
    CRichDrawManager dm;
    QImage dc = Device(40, 40, RGB(200, 200, 200));
    dm.DrawShadow(dc, 0, 0, 40, 40, Device(40, 40, kBlack), true, 5, 5);
    drawtest::SavePicture(dc, "shadow_blurred");
    // The black mask is shrunk into (2, 2, 35 x 35), columns and rows 2..36; the 5 x 5 box at
    // the corner sees one black pixel of 25, in the middle only black ones.
    EXPECT_EQ(At(dc, 0, 0), RGB(192, 192, 192));
    // The box covers -1..3 both ways and meets black in columns and rows 2..3, which leaves 200 *
    // 21 / 25 = 168. What lies outside the mask counts as white.
    EXPECT_EQ(At(dc, 1, 1), RGB(168, 168, 168));  // 4 of 25
    EXPECT_EQ(At(dc, 20, 20), kBlack);
    EXPECT_EQ(At(dc, 38, 38), RGB(192, 192, 192));
    EXPECT_EQ(At(dc, 39, 39), RGB(200, 200, 200));
    int previous = 256;
    // Around row 20 the box is black over its full height, so each step right adds one black
    // column of five: 200 falls to about 160, 120, 80, 40 and 0.
    for (int x = 0; x <= 4; ++x) {
        const int v = GetRValue(At(dc, x, 20));
        EXPECT_LT(v, previous) << x;
        previous = v;
    }
}

TEST(DrawShadow, EvenDepthsCountAsTheNextOddOne) {
    const QImage mask = Mask(30, 24, kWhite, kBlack, CRect(6, 6, 24, 18));
    QImage four = Device(30, 24, RGB(220, 180, 140));
    QImage five = four;
    // Copies of a QImage share their pixels until one is written; detaching now keeps the two
    // devices apart before either is drawn on.
    five.detach();
    CRichDrawManager dm;
    dm.DrawShadow(four, 0, 0, 30, 24, mask, true, 4, 4);
    dm.DrawShadow(five, 0, 0, 30, 24, mask, true, 5, 5);
    EXPECT_EQ(drawtest::CountDiffering(four, five), 0);
    // Without this the test would also pass if neither call drew.
    EXPECT_NE(At(four, 15, 12), RGB(220, 180, 140));
}

TEST(DrawShadow, BlurredShadowClippedByTheImageMatchesTheWholeOne) {
    const QImage mask = Mask(30, 20, kWhite, kBlack, CRect(3, 3, 27, 17));
    QImage whole = Device(50, 40, RGB(250, 250, 250));
    CRichDrawManager dm;
    dm.DrawShadow(whole, 10, 10, 30, 20, mask, true, 7, 3);
    // The same shadow drawn 10 pixels further up and left into a smaller image.
    QImage part = Device(30, 25, RGB(250, 250, 250));
    dm.DrawShadow(part, 0, 0, 30, 20, mask, true, 7, 3);
    QImage cut = Device(30, 25, RGB(250, 250, 250));
    dm.DrawShadow(cut, -7, -4, 30, 20, mask, true, 7, 3);
    // Moving the shadow to (-7, -4) leaves 30 - 7 = 23 columns and 20 - 4 = 16 rows. Pixel (0, 0)
    // of cut is shadow pixel (7, 4), which lies at (17, 14) in whole. The blur must take in mask
    // pixels beyond the image edge, or the first columns and rows would differ.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 23; ++x) {
            ASSERT_EQ(At(cut, x, y), At(whole, 17 + x, 14 + y)) << x << "," << y;
            ASSERT_EQ(At(part, x, y), At(whole, 10 + x, 10 + y)) << x << "," << y;
        }
}

TEST(DrawShadow, DepthsAsLargeAsTheShadowLeaveItUnchanged) {
    // Depth 5 shrinks a 40 pixel mask to 35, so 40, which counts as 41, leaves nothing of it. The
    // largest int is already odd; stepping it up to find an odd depth would overflow.
    for (int depth : {40, 41, 100, 2147483647, -5}) {
        CRichDrawManager dm;
        QImage dc = Device(40, 40, RGB(200, 200, 200));
        dm.DrawShadow(dc, 0, 0, 40, 40, Device(40, 40, kBlack), true, depth, depth);
        // A negative depth counts as 1: a box of one pixel, the mask shrunk by nothing.
        const COLORREF centre = depth < 0 ? kBlack : RGB(200, 200, 200);
        EXPECT_EQ(At(dc, 20, 20), centre) << depth;
    }
}

TEST(DrawShadow, AMaskSmallerThanTheAreaDarkensOnlyWhereItReaches) {
    CRichDrawManager dm;
    QImage dc = Device(10, 10, RGB(200, 200, 200));
    // The mask covers columns 0..3 and rows 0..2; the rest of the area behaves as if the mask were
    // white there.
    dm.DrawShadow(dc, 0, 0, 10, 10, Device(4, 3, kBlack), false, 0, 0);
    EXPECT_EQ(At(dc, 3, 2), kBlack);
    EXPECT_EQ(At(dc, 4, 2), RGB(200, 200, 200));
    EXPECT_EQ(At(dc, 3, 3), RGB(200, 200, 200));
    dm.DrawShadow(dc, 0, 0, 10, 10, QImage(), false, 0, 0);
    EXPECT_EQ(At(dc, 5, 5), RGB(200, 200, 200));
}

// --- TileBlt ----------------------------------------------------------------------------------

QImage Numbered(int w, int h) {
    // Red and green hold the source column and row times 10, so a copied pixel tells where it came
    // from. This works up to 26 pixels a side, as 25 * 10 = 250 still fits a channel.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 10, y * 10, 99));
    return image;
}

TEST(TileBlt, RepeatsTheBlockFromItsOriginAndClipsTheLastOnes) {
    CRichDrawManager dm;
    QImage dst = Device(40, 30, kBlack);
    const QImage src = Numbered(16, 16);
    // 25 columns take two tiles of 10 and half of a third; 12 rows take two tiles of 5 and 2 rows
    // of a third.
    dm.TileBlt(dst, 3, 2, 25, 12, src, 2, 1, 10, 5);
    drawtest::SavePicture(dst, "tileblt");
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= 3 && x < 28 && y >= 2 && y < 14;
            // For example (14, 8) is column 11 % 10 = 1 and row 6 % 5 = 1 of a tile, which is
            // source pixel (3, 2), so RGB(30, 20, 99).
            const COLORREF expected =
                in ? RGB((2 + (x - 3) % 10) * 10, (1 + (y - 2) % 5) * 10, 99) : kBlack;
            ASSERT_EQ(At(dst, x, y), expected) << x << "," << y;
        }
}

TEST(TileBlt, ATileLargerThanTheAreaCopiesOneClippedTile) {
    CRichDrawManager dm;
    QImage dst = Device(20, 20, kBlack);
    dm.TileBlt(dst, 4, 4, 6, 3, Numbered(16, 16), 0, 0, 12, 12);
    drawtest::SavePicture(dst, "tileblt_one_clipped_tile");
    EXPECT_EQ(At(dst, 4, 4), RGB(0, 0, 99));
    // Last pixel of the 6 x 3 area, source pixel (5, 2).
    EXPECT_EQ(At(dst, 9, 6), RGB(50, 20, 99));
    EXPECT_EQ(At(dst, 10, 6), kBlack);
    EXPECT_EQ(At(dst, 9, 7), kBlack);
}

TEST(TileBlt, RepeatsARowOfTheImageItself) {
    // The tooltip's anchor area: the rows above the body repeat the body's row at body top + 1.
    CRichDrawManager dm;
    QImage dc = Device(12, 10, kBlack);
    for (int x = 0; x < 12; ++x) dc.setPixel(x, 5, qRgb(x * 20, 7, 7));
    // The tile is row 5 alone, 12 x 1, laid over rows 0..3. Row 4 lies between the two and must
    // stay black.
    dm.TileBlt(dc, 0, 0, 12, 4, dc, 0, 5, 12, 1);
    drawtest::SavePicture(dc, "tileblt_own_row");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(At(dc, x, y), RGB(x * 20, 7, 7)) << x << "," << y;
    EXPECT_EQ(At(dc, 3, 4), kBlack);
}

TEST(TileBlt, EmptyTilesOrAreasDrawNothingAndFarAreasStayCheap) {
    CRichDrawManager dm;
    QImage dst = Device(8, 8, kBlack);
    const QImage before = dst;
    const QImage src = Numbered(4, 4);
    dm.TileBlt(dst, 0, 0, 8, 8, src, 0, 0, 0, 4);
    dm.TileBlt(dst, 0, 0, 8, 8, src, 0, 0, 4, -1);
    dm.TileBlt(dst, 0, 0, 0, 8, src, 0, 0, 4, 4);
    dm.TileBlt(dst, 0, 0, 8, 8, src, 4, 0, 4, 4);  // the block lies outside the source
    dm.TileBlt(dst, 0, 0, 8, 8, QImage(), 0, 0, 4, 4);
    EXPECT_EQ(drawtest::CountDiffering(dst, before), 0);
    // An area of two thousand million tiles of one pixel is walked only where it meets the image.
    dm.TileBlt(dst, -1000000000, -1000000000, 2147483647, 2147483647, src, 1, 1, 1, 1);
    // The area ends at -1000000000 + 2147483647 = 1147483647, so it covers the whole device, and
    // the one-pixel tile gives each pixel the colour of source pixel (1, 1).
    EXPECT_EQ(At(dst, 0, 0), RGB(10, 10, 99));
    EXPECT_EQ(At(dst, 7, 7), RGB(10, 10, 99));
}

}  // namespace
