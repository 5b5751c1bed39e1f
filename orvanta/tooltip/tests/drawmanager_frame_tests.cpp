// Pen-style frames and lines.
#include "orvanta/tooltip/richdrawmanager.h"
#include "orvanta/tooltip/tests/drawmanager_testutil.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

using drawtest::At;
using drawtest::Device;
using DM = CRichDrawManager;

// Draws frames and lines on small paper-coloured images and reads the pixels back, so the
// expectations fix the exact rows and columns a pen covers. Tests make their images with Device,
// draw through DrawFrameRect, DrawFrame or DrawStyledLine, and then probe single pixels with At,
// measure dashes with Runs, or compare the image with a fresh one where nothing may be drawn. Runs
// counts a pixel as drawn when it differs from kPaper, so the pen colours must stay different from
// it. Probes come in pairs, one on the last covered pixel and one just past it, to catch a shift
// by a single pixel.
constexpr COLORREF kPaper = RGB(250, 250, 240);
constexpr COLORREF kLight = RGB(230, 40, 40);
constexpr COLORREF kDark = RGB(30, 40, 200);

// Lengths of the runs of alternately drawn and undrawn pixels along row y from x0 to x1.
std::vector<int> Runs(const QImage& dc, int y, int x0, int x1) {
    // The range is half open and the lengths add up to x1 - x0. The first run takes the state of
    // the pixel at x0, so callers start on a pixel they expect to be drawn: drawn, drawn, paper,
    // drawn gives {2, 1, 1}. An empty range still reads x0 and gives {0}.
    std::vector<int> runs;
    bool drawn = At(dc, x0, y) != kPaper;
    int length = 0;
    for (int x = x0; x < x1; ++x) {
        const bool d = At(dc, x, y) != kPaper;
        if (d != drawn) {
            runs.push_back(length);
            length = 0;
            drawn = d;
        }
        ++length;
    }
    // The last run has no colour change after it to store it, so it is added here. It may be cut
    // short by x1, which is why the dash tests do not compare it with a full dash or gap.
    runs.push_back(length);
    return runs;
}

// --- frames -----------------------------------------------------------------------------------

TEST(DrawFrame, LightOnTheLeftAndTopDarkOnTheRightAndBottom) {
    DM dm;
    QImage dc = Device(24, 18, kPaper);
    dm.DrawFrameRect(dc, CRect(2, 2, 20, 14), kLight, kDark, DM::PEN_STYLE_SOLID, 1);
    drawtest::SavePicture(dc, "frame_solid");
    // The four coordinates themselves are drawn: columns 2 and 20, rows 2 and 14.
    EXPECT_EQ(At(dc, 2, 8), kLight);
    EXPECT_EQ(At(dc, 10, 2), kLight);
    // The top line is light up to column 19 and the corner at column 20 belongs to the dark right
    // edge, because a line stops before its end point.
    EXPECT_EQ(At(dc, 19, 2), kLight);
    EXPECT_EQ(At(dc, 20, 2), kDark);
    EXPECT_EQ(At(dc, 20, 8), kDark);
    EXPECT_EQ(At(dc, 10, 14), kDark);
    EXPECT_EQ(At(dc, 20, 14), kDark);
    // The nearest pixels inside and outside the edges stay paper, so the pen is exactly one pixel
    // wide and the interior is not filled.
    EXPECT_EQ(At(dc, 3, 3), kPaper);
    EXPECT_EQ(At(dc, 19, 13), kPaper);
    EXPECT_EQ(At(dc, 21, 8), kPaper);
    EXPECT_EQ(At(dc, 10, 15), kPaper);
    EXPECT_EQ(At(dc, 1, 8), kPaper);
}

TEST(DrawFrame, DoubleStyleDrawsASecondFrameTwoWidthsInside) {
    DM dm;
    QImage dc = Device(24, 18, kPaper);
    dm.DrawFrame(dc, 2, 2, 20, 14, kLight, kDark, DM::PEN_STYLE_DOUBLE, 1);
    drawtest::SavePicture(dc, "frame_double");
    // With width 1 the inner frame lies 2 pixels inside the outer one, at 4, 4, 18, 12, leaving
    // one paper pixel between them on each side, such as column 3.
    EXPECT_EQ(At(dc, 2, 8), kLight);
    EXPECT_EQ(At(dc, 4, 8), kLight);
    EXPECT_EQ(At(dc, 10, 4), kLight);
    EXPECT_EQ(At(dc, 18, 8), kDark);
    EXPECT_EQ(At(dc, 10, 12), kDark);
    EXPECT_EQ(At(dc, 20, 8), kDark);
    EXPECT_EQ(At(dc, 3, 8), kPaper);
    EXPECT_EQ(At(dc, 5, 8), kPaper);
    EXPECT_EQ(At(dc, 10, 5), kPaper);
    EXPECT_EQ(At(dc, 17, 8), kPaper);
}

TEST(DrawFrame, WidePensMoveInwardByHalfTheirWidth) {
    DM dm;
    QImage dc = Device(24, 18, kPaper);
    dm.DrawFrameRect(dc, CRect(2, 2, 20, 14), kLight, kDark, DM::PEN_STYLE_SOLID, 3);
    drawtest::SavePicture(dc, "frame_width3");
    // Coordinates 3, 3, 19, 13 with pens 3 wide: columns 2..4 and 18..20, rows 2..4 and 12..14.
    EXPECT_EQ(At(dc, 2, 8), kLight);
    EXPECT_EQ(At(dc, 4, 8), kLight);
    EXPECT_EQ(At(dc, 5, 8), kPaper);
    EXPECT_EQ(At(dc, 10, 2), kLight);
    EXPECT_EQ(At(dc, 10, 4), kLight);
    EXPECT_EQ(At(dc, 10, 5), kPaper);
    EXPECT_EQ(At(dc, 18, 8), kDark);
    EXPECT_EQ(At(dc, 20, 8), kDark);
    EXPECT_EQ(At(dc, 17, 8), kPaper);
    EXPECT_EQ(At(dc, 10, 14), kDark);
    EXPECT_EQ(At(dc, 1, 8), kPaper);
    EXPECT_EQ(At(dc, 21, 8), kPaper);
}

TEST(DrawFrame, OneColourFramesAndDashedFrames) {
    DM dm;
    QImage dc = Device(80, 30, kPaper);
    dm.DrawFrame(dc, 2, 2, 76, 26, kDark, kDark, DM::PEN_STYLE_SOLID, 1);
    EXPECT_EQ(At(dc, 2, 2), kDark);
    EXPECT_EQ(At(dc, 76, 26), kDark);
    QImage dashed = Device(80, 30, kPaper);
    dm.DrawFrame(dashed, 2, 2, 76, 26, kLight, kDark, DM::PEN_STYLE_DASH, 1);
    drawtest::SavePicture(dashed, "frame_dash");
    // The range ends at 77 to take in column 76, where the right edge meets the row. The 75 pixels
    // split into 18, 6, 18, 6, 18, 6 and a rest of 3.
    const std::vector<int> top = Runs(dashed, 2, 2, 77);
    EXPECT_GT(top.size(), 3u);
    // Run 0 is a dash, so odd indexes are gaps of 6 and even ones dashes of 18. The first and last
    // runs are skipped because the side edges meet the row there and the last dash is cut off.
    for (size_t i = 1; i + 1 < top.size(); ++i) EXPECT_EQ(top[i], i % 2 == 1 ? 6 : 18) << i;
}

TEST(DrawFrame, StyleNoneOrNoWidthDrawsNothing) {
    // Style 0 is enough by itself to suppress the frame, and so is a width of zero or less with a
    // style that would otherwise draw.
    for (auto [style, width] :
         {std::pair{0, 1}, std::pair{1, 0}, std::pair{6, -3}, std::pair{0, 0}}) {
        DM dm;
        QImage dc = Device(12, 12, kPaper);
        dm.DrawFrame(dc, 1, 1, 10, 10, kLight, kDark, style, width);
        EXPECT_EQ(drawtest::CountDiffering(dc, Device(12, 12, kPaper)), 0) << style << " " << width;
    }
}

TEST(DrawFrame, UnknownStylesDrawSolid) {
    DM dm;
    QImage dc = Device(60, 8, kPaper);
    dm.DrawFrame(dc, 1, 1, 58, 6, kLight, kDark, 99, 1);
    // Columns 1 to 57 make 57 pixels, so an unbroken top line is one run of that length; a dashed
    // fallback would split it.
    const std::vector<int> top = Runs(dc, 1, 1, 58);
    EXPECT_EQ(top, std::vector<int>{57});
}

// --- lines ------------------------------------------------------------------------------------

TEST(DrawStyledLine, CoversItsStartAndStopsBeforeItsEnd) {
    struct Case {
        int width;
        int firstRow, lastRow;  // rows covered by a line at y = 5
    };
    // A pen of width w starts w / 2 rows above the line's coordinate: width 2 begins at 5 - 1 = 4
    // and ends at 5, so an even pen has its extra row above.
    for (Case c : {Case{1, 5, 5}, Case{2, 4, 5}, Case{3, 4, 6}}) {
        DM dm;
        QImage dc = Device(34, 12, kPaper);
        dm.DrawStyledLine(dc, 2, 5, 30, 5, kDark, DM::PEN_STYLE_SOLID, c.width);
        drawtest::SavePicture(dc, QString("line_solid_width%1").arg(c.width));
        for (int y = 0; y < 12; ++y) {
            const bool row = y >= c.firstRow && y <= c.lastRow;
            // Columns 2 and 29 are the first and last ones covered, 1 and 30 their outside
            // neighbours. Checking them in each row shows that wide pens get flat ends that do not
            // stick out along the line.
            EXPECT_EQ(At(dc, 2, y), row ? kDark : kPaper) << c.width << " row " << y;
            EXPECT_EQ(At(dc, 29, y), row ? kDark : kPaper) << c.width << " row " << y;
            EXPECT_EQ(At(dc, 30, y), kPaper) << c.width << " row " << y;
            EXPECT_EQ(At(dc, 1, y), kPaper) << c.width << " row " << y;
        }
    }
}

struct DashCase {
    const char* name;
    int style;
    std::vector<int> runs;  // drawn and undrawn pixels from the start of the line
};

// Names the case in test listings.
void PrintTo(const DashCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawStyledLineDashes : public testing::TestWithParam<DashCase> {};

TEST_P(DrawStyledLineDashes, RepeatTheStylesPattern) {
    const DashCase& c = GetParam();
    DM dm;
    QImage dc = Device(100, 3, kPaper);
    dm.DrawStyledLine(dc, 0, 1, 99, 1, kDark, c.style, 1);
    drawtest::SavePicture(dc, QString("line_") + c.name);
    // The line stops before column 99, so the measured range holds exactly the line and no paper
    // after it.
    const std::vector<int> runs = Runs(dc, 1, 0, 99);
    // There must be more runs than listed, so that the last listed one is ended by a colour change
    // and not by the end of the line. It is an assertion because the loop below indexes runs up to
    // the listed size.
    ASSERT_GT(runs.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i)
        EXPECT_EQ(runs[i], c.runs[i]) << c.name << " run " << i;
}

// Each list holds its pattern at least twice, which tests the repetition as well as the lengths.
// Dash, dashdot and dashdotdot repeat after 24 pixels, for example 9 + 6 + 3 + 6, and dot after 6.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawStyledLineDashes,
    testing::Values(
        DashCase{"dash", DM::PEN_STYLE_DASH, {18, 6, 18, 6, 18, 6}},
        DashCase{"dot", DM::PEN_STYLE_DOT, {3, 3, 3, 3, 3, 3, 3, 3}},
        DashCase{"dashdot", DM::PEN_STYLE_DASHDOT, {9, 6, 3, 6, 9, 6, 3, 6}},
        DashCase{"dashdotdot", DM::PEN_STYLE_DASHDOTDOT, {9, 3, 3, 3, 3, 3, 9, 3, 3, 3, 3, 3}}),
    [](const testing::TestParamInfo<DashCase>& info) { return std::string(info.param.name); });

TEST(DrawStyledLine, DoubleStyleAddsASecondLineBelowOrBeside) {
    DM dm;
    QImage dc = Device(30, 30, kPaper);
    dm.DrawStyledLine(dc, 2, 3, 20, 3, kDark, DM::PEN_STYLE_DOUBLE,
                      1);  // horizontal: second line 2 lower
    dm.DrawStyledLine(dc, 25, 2, 25, 20, kLight, DM::PEN_STYLE_DOUBLE,
                      1);  // vertical: 2 to the right
    drawtest::SavePicture(dc, "line_double");
    EXPECT_EQ(At(dc, 10, 3), kDark);
    EXPECT_EQ(At(dc, 10, 4), kPaper);
    EXPECT_EQ(At(dc, 10, 5), kDark);
    EXPECT_EQ(At(dc, 25, 10), kLight);
    EXPECT_EQ(At(dc, 26, 10), kPaper);
    EXPECT_EQ(At(dc, 27, 10), kLight);
    // A width of 2 puts the second line 4 pixels away.
    QImage wide = Device(30, 14, kPaper);
    dm.DrawStyledLine(wide, 2, 4, 20, 4, kDark, DM::PEN_STYLE_DOUBLE, 2);
    // The first line covers rows 3 and 4 and the second, at 4 + 2 * 2 = 8, rows 7 and 8, so row 6
    // lies in the gap.
    EXPECT_EQ(At(wide, 10, 4), kDark);
    EXPECT_EQ(At(wide, 10, 6), kPaper);
    EXPECT_EQ(At(wide, 10, 8), kDark);
}

TEST(DrawStyledLine, StyleNoneOrNoWidthDrawsNothing) {
    DM dm;
    QImage dc = Device(12, 12, kPaper);
    dm.DrawStyledLine(dc, 1, 5, 10, 5, kDark, DM::PEN_STYLE_NONE, 3);
    dm.DrawStyledLine(dc, 1, 5, 10, 5, kDark, DM::PEN_STYLE_SOLID, 0);
    dm.DrawStyledLine(dc, 1, 5, 10, 5, kDark, DM::PEN_STYLE_SOLID, -2);
    // The three calls share one image, so a pixel left by any of them shows up in this single
    // comparison.
    EXPECT_EQ(drawtest::CountDiffering(dc, Device(12, 12, kPaper)), 0);
}

}  // namespace
