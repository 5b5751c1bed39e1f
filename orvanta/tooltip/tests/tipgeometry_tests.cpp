// Placement, shape, frame and shadow grey of a tip, without a window.
#include <gtest/gtest.h>

#include <ostream>

#include "orvanta/tooltip/tipgeometry.h"
#include "popuppositioner.h"

namespace {

// A 1000 x 800 virtual screen and a 200 x 100 body: the balloon's anchor is 16 high, 12 wide
// and 16 from the body's end.
const CRect kScreen(0, 0, 1000, 800);

struct Placed {
    UINT direction;
    QPoint anchor;
    CRect body, window, text;
    QPoint position(QPoint pt) const { return pt - anchor; }
};

Placed Place(UINT d, QPoint pt, int bodyW = 200, int bodyH = 100, const CRect& screen = kScreen) {
    Placed r;
    r.body = CRect(0, 0, bodyW, bodyH);
    r.text = CRect(12, 12, bodyW - 12, bodyH - 12);
    r.direction =
        ComputePlacement(d, pt, r.anchor, r.body, r.window, r.text, kBalloonTipSizes, screen);
    return r;
}

struct EdgeCase {
    const char* name;
    UINT direction;
    QPoint point;
    UINT expected;
    QPoint position;  // the window's top-left corner on the screen
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

const QPoint kLeft(5, 400), kRight(995, 400), kTop(500, 5), kBottom(500, 795);

// Every code at the four edges, and an unknown code, worked out by hand.
const EdgeCase kEdgeCases[] = {
    {"below_start_left", 0, kLeft, 0, {0, 400}},
    {"below_start_right", 0, kRight, 1, {800, 400}},
    {"below_start_top", 0, kTop, 0, {484, 5}},
    {"below_start_bottom", 0, kBottom, 16, {484, 679}},
    {"below_end_left", 1, kLeft, 0, {0, 400}},
    {"below_end_right", 1, kRight, 1, {800, 400}},
    {"below_end_top", 1, kTop, 1, {316, 5}},
    {"below_end_bottom", 1, kBottom, 17, {316, 679}},
    {"below_centre_left", 2, kLeft, 0, {0, 400}},
    {"below_centre_right", 2, kRight, 1, {800, 400}},
    {"below_centre_top", 2, kTop, 2, {400, 5}},
    {"below_centre_bottom", 2, kBottom, 18, {400, 679}},
    {"above_start_left", 16, kLeft, 16, {0, 284}},
    {"above_start_right", 16, kRight, 17, {800, 284}},
    {"above_start_top", 16, kTop, 0, {484, 5}},
    {"above_start_bottom", 16, kBottom, 16, {484, 679}},
    {"above_end_left", 17, kLeft, 16, {0, 284}},
    {"above_end_right", 17, kRight, 17, {800, 284}},
    {"above_end_top", 17, kTop, 1, {316, 5}},
    {"above_end_bottom", 17, kBottom, 17, {316, 679}},
    {"above_centre_left", 18, kLeft, 16, {0, 284}},
    {"above_centre_right", 18, kRight, 17, {800, 284}},
    {"above_centre_top", 18, kTop, 2, {400, 5}},
    {"above_centre_bottom", 18, kBottom, 18, {400, 679}},
    {"right_start_left", 32, kLeft, 32, {5, 384}},
    {"right_start_right", 32, kRight, 48, {779, 384}},
    {"right_start_top", 32, kTop, 32, {500, 0}},
    {"right_start_bottom", 32, kBottom, 33, {500, 700}},
    {"right_end_left", 33, kLeft, 33, {5, 316}},
    {"right_end_right", 33, kRight, 49, {779, 316}},
    {"right_end_top", 33, kTop, 32, {500, 0}},
    {"right_end_bottom", 33, kBottom, 33, {500, 700}},
    {"right_centre_left", 34, kLeft, 34, {5, 350}},
    {"right_centre_right", 34, kRight, 50, {779, 350}},
    {"right_centre_top", 34, kTop, 32, {500, 0}},
    {"right_centre_bottom", 34, kBottom, 33, {500, 700}},
    {"left_start_left", 48, kLeft, 32, {5, 384}},
    {"left_start_right", 48, kRight, 48, {779, 384}},
    {"left_start_top", 48, kTop, 48, {284, 0}},
    {"left_start_bottom", 48, kBottom, 49, {284, 700}},
    {"left_end_left", 49, kLeft, 33, {5, 316}},
    {"left_end_right", 49, kRight, 49, {779, 316}},
    {"left_end_top", 49, kTop, 48, {284, 0}},
    {"left_end_bottom", 49, kBottom, 49, {284, 700}},
    {"left_centre_left", 50, kLeft, 34, {5, 350}},
    {"left_centre_right", 50, kRight, 50, {779, 350}},
    {"left_centre_top", 50, kTop, 48, {284, 0}},
    {"left_centre_bottom", 50, kBottom, 49, {284, 700}},
    {"unknown_left", 99, kLeft, 99, kLeft},
    {"unknown_right", 99, kRight, 99, kRight},
    {"unknown_top", 99, kTop, 99, kTop},
    {"unknown_bottom", 99, kBottom, 99, kBottom},
};

class PlacementAtEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PlacementAtEdges, TurnsToStayOnTheScreen) {
    const EdgeCase& c = GetParam();
    const Placed p = Place(c.direction, c.point);
    EXPECT_EQ(p.direction, c.expected);
    EXPECT_EQ(p.position(c.point), c.position);
    const QRect onScreen(p.position(c.point), QSize(p.window.Width(), p.window.Height()));
    if (IsTipDirection(c.direction)) {
        EXPECT_TRUE(kScreen.ToQRect().contains(onScreen)) << "the tip leaves the screen";
        // The anchor sticks out of the body towards the point.
        const QSize size(p.window.Width(), p.window.Height());
        EXPECT_EQ(size, IsVerticalTip(c.expected) ? QSize(200, 116) : QSize(216, 100));
    } else {
        EXPECT_EQ(p.window, CRect(0, 0, 200, 100));
        EXPECT_EQ(p.anchor, QPoint(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Tip, PlacementAtEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, RoomForTheAnchorMovesBodyAndTextOnlyWhenTheAnchorComesFirst) {
    const QPoint centre(500, 400);
    EXPECT_EQ(Place(0, centre).body, CRect(0, 16, 200, 116));  // anchor above the body
    EXPECT_EQ(Place(0, centre).text, CRect(12, 28, 188, 104));
    EXPECT_EQ(Place(16, centre).body, CRect(0, 0, 200, 100));   // anchor below it
    EXPECT_EQ(Place(32, centre).body, CRect(16, 0, 216, 100));  // anchor left of it
    EXPECT_EQ(Place(48, centre).body, CRect(0, 0, 200, 100));
    EXPECT_EQ(Place(48, centre).window, CRect(0, 0, 216, 100));
}

TEST(Placement, TooWideToEndAlignIsCentredAndKeptOnTheScreen) {
    // 0 near the right would extend to the left, and then cross the left edge: centred, its
    // right edge moved onto the screen's right edge.
    const QPoint pt(600, 400);
    const Placed p = Place(0, pt, 900);
    EXPECT_EQ(p.direction, 2u);
    EXPECT_EQ(p.position(pt), QPoint(100, 400));
}

TEST(Placement, CentredTipShiftsAlongTheEdgeWithItsAnchorOnThePoint) {
    for (const QPoint pt : {QPoint(950, 400), QPoint(40, 400)}) {
        const Placed p = Place(2, pt);
        EXPECT_EQ(p.direction, 2u);
        const int left = p.position(pt).x();
        EXPECT_EQ(pt.x() > 500 ? left + 200 : left, pt.x() > 500 ? 1000 : 0) << pt.x();
    }
}

TEST(Placement, CentredTipWiderThanTheScreenStartsAtItsLeftEdge) {
    const QPoint pt(500, 400);
    const Placed p = Place(2, pt, 1200);
    EXPECT_EQ(p.direction, 2u);
    EXPECT_EQ(p.position(pt).x(), 0);
}

TEST(Placement, PointNearerTheLeftEdgeThanTheMarginLeansTheAnchor) {
    const QPoint pt(5, 400);
    const Placed p = Place(16, pt);
    EXPECT_EQ(p.position(pt), QPoint(0, 284));
    EXPECT_EQ(p.anchor, QPoint(5, 116));
    // The triangle's base stays 16 from the body's end; its apex leans to the point.
    const QRegion shape = MakeTipRegion(p.direction, p.anchor, 200, 116, kBalloonTipSizes);
    EXPECT_TRUE(shape.contains(QPoint(17, 101)));
    EXPECT_TRUE(shape.contains(QPoint(8, 112)));
    EXPECT_FALSE(shape.contains(QPoint(30, 110)));
}

TEST(Placement, ScreenWithANegativeOrigin) {
    const CRect screen(-1280, -100, 1000, 800);
    const QPoint pt(-1270, -90);
    Placed p = Place(16, pt, 200, 100, screen);
    EXPECT_EQ(p.direction, 0u);  // no room above: below
    EXPECT_EQ(p.position(pt), QPoint(-1280, -90));
}

TEST(Placement, PlainSizesTouchThePointWithTheBody) {
    CRect body(0, 0, 106, 22), window, text(3, 1, 103, 21);
    QPoint anchor;
    const QPoint pt(500, 400);
    const UINT d = ComputePlacement(16, pt, anchor, body, window, text, kPlainTipSizes, kScreen);
    EXPECT_EQ(d, 16u);
    EXPECT_EQ(window, body);
    EXPECT_EQ(anchor, QPoint(0, 22));  // the body's bottom-left corner is on the point
}

// Where the compositor may flip a tip, it is placed in the area that ends at its point: with any
// direction asked for, and wherever the screen's edges cut the owner's window, the tip ends at
// the point on the right and below, so the compositor never flips it (which would point its
// arrow away): it only slides it along where it runs off the top or the left.
TEST(Placement, AreaEndingAtThePointLeavesTheCompositorNothingToFlip) {
    const QRect screen(0, 0, 1000, 800);
    const QPoint points[] = {{500, 400}, {10, 10}, {990, 10},  {10, 790}, {990, 790}, {500, 5},
                             {500, 795}, {3, 400}, {997, 400}, {60, 790}, {990, 60}};
    for (const UINT d : kTipDirections)
        for (const QPoint pt : points) {
            SCOPED_TRACE(::testing::Message()
                         << "direction " << d << " at " << pt.x() << "," << pt.y());
            const Placed p = Place(d, pt, 200, 100, AreaEndingAtPoint(pt));
            const QRect window(p.position(pt), QSize(p.window.Width(), p.window.Height()));
            EXPECT_LE(window.right(), pt.x());
            EXPECT_LE(window.bottom(), pt.y());
            EXPECT_TRUE(IsTipDirection(p.direction));
            const tiptest::PopupPlace placed =
                tiptest::ConstrainPopup(window, screen, tiptest::kQtAdjustments);
            EXPECT_FALSE(placed.flippedX || placed.flippedY);
            EXPECT_TRUE(screen.contains(placed.rect));
        }
}

TEST(TipRegion, BalloonHasItsApexInAndItsCornersOut) {
    // Below the point, anchor at the start: apex (16, 0), base from (16, 16) to (28, 16).
    const QRegion r = MakeTipRegion(0, QPoint(16, 0), 200, 116, kBalloonTipSizes);
    EXPECT_TRUE(r.contains(QPoint(17, 3)));    // just below the apex
    EXPECT_TRUE(r.contains(QPoint(100, 60)));  // body
    EXPECT_TRUE(r.contains(QPoint(199, 60)));
    EXPECT_FALSE(r.contains(QPoint(100, 5)));  // anchor area beside the triangle
    EXPECT_FALSE(r.contains(QPoint(0, 16)));   // rounded corners
    EXPECT_FALSE(r.contains(QPoint(199, 16)));
    EXPECT_FALSE(r.contains(QPoint(0, 115)));
    EXPECT_FALSE(r.contains(QPoint(199, 115)));
    EXPECT_FALSE(r.contains(QPoint(200, 60))) << "beyond the body";
    EXPECT_TRUE(r.contains(QPoint(8, 60)));
}

TEST(TipRegion, EachSideCarriesItsTriangle) {
    struct Side {
        UINT d;
        QPoint apex;
        QPoint nearApex;
    };
    const Side sides[] = {{16, {16, 116}, {17, 112}},
                          {32, {0, 16}, {3, 17}},
                          {50, {216, 50}, {212, 50}},
                          {18, {100, 116}, {100, 112}}};
    for (const Side& s : sides) {
        const int w = IsVerticalTip(s.d) ? 200 : 216, h = IsVerticalTip(s.d) ? 116 : 100;
        const QRegion r = MakeTipRegion(s.d, s.apex, w, h, kBalloonTipSizes);
        EXPECT_TRUE(r.contains(s.nearApex)) << s.d;
        EXPECT_FALSE(r.contains(s.apex + (IsVerticalTip(s.d) ? QPoint(30, 0) : QPoint(0, 30))))
            << s.d;
    }
}

TEST(TipRegion, PlainSetIsASquareWithoutTriangle) {
    const QRegion r = MakeTipRegion(16, QPoint(0, 22), 106, 22, kPlainTipSizes);
    EXPECT_EQ(r, QRegion(0, 0, 106, 22));
}

TEST(TipRegion, UnknownDirectionHasNoTriangle) {
    const QRegion r = MakeTipRegion(99, QPoint(0, 0), 200, 100, kBalloonTipSizes);
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_TRUE(r.contains(QPoint(100, 50)));
    EXPECT_EQ(r, RoundRectRegion(CRect(0, 0, 200, 100), 16, 16));
}

TEST(TipRegion, FrameIsTheEdgeOfTheShapeOfTheBorderThickness) {
    const QRegion square(0, 0, 20, 10);
    const QRegion frame = FrameRegion(square, 2, 1);
    EXPECT_TRUE(frame.contains(QPoint(0, 5)));
    EXPECT_TRUE(frame.contains(QPoint(1, 5)));
    EXPECT_FALSE(frame.contains(QPoint(2, 5)));
    EXPECT_TRUE(frame.contains(QPoint(10, 0)));
    EXPECT_FALSE(frame.contains(QPoint(10, 1)));
    EXPECT_TRUE(frame.contains(QPoint(19, 9)));
    EXPECT_FALSE(frame.contains(QPoint(10, 5)));
}

TEST(ShadowGrey, LighterUnderAMoreTransparentTip) {
    EXPECT_EQ(ShadowGrey(50, 0), 128);  // 127.5 rounds up
    EXPECT_EQ(ShadowGrey(50, 100), 255);
    EXPECT_EQ(ShadowGrey(100, 0), 0);
    EXPECT_EQ(ShadowGrey(100, 50), 127);
    EXPECT_EQ(ShadowGrey(0, 0), 255);
    EXPECT_EQ(ShadowGrey(150, 0), 0);
}

}  // namespace
