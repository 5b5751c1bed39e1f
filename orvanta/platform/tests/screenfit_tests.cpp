// Keeping a window on the screen: which screen's area a window belongs on, and where it lies
// wholly on that area.

#include <gtest/gtest.h>

#include <QRect>
#include <vector>

#include "orvanta/platform/screenfit.h"

namespace {

// Checks two pure functions on fixed rectangles, so no real screen is needed: AvailableAreaFor
// picks the area for a window and KeptOnArea moves the window onto an area. kSmall serves as the
// area in most placement cases and as the first screen in the choice of screens.
const QRect kSmall(0, 0, 1024, 768);

TEST(KeptOnArea, MovesTheWindowOntoTheAreaOrCentresASideThatDoesNotFit) {
    const QRect belowAPanel(0, 30, 1024, 738);
    // Each axis is handled alone. Past the right edge, x becomes 1024 - 784 = 240; a frame 1200
    // wide cannot fit, so it is centred at (1024 - 1200) / 2 = -88 while y stays 10. An empty area
    // leaves the frame where it was.
    const struct {
        const char* name;
        QRect frame;
        QRect area;
        QPoint kept;
    } cases[] = {
        {"inside", QRect(100, 100, 784, 554), kSmall, QPoint(100, 100)},
        {"on_the_edges", QRect(240, 214, 784, 554), kSmall, QPoint(240, 214)},
        {"past_right_and_bottom", QRect(800, 400, 784, 554), kSmall, QPoint(240, 214)},
        {"past_left_and_top", QRect(-50, -20, 300, 200), kSmall, QPoint(0, 0)},
        {"wider_than_the_area", QRect(500, 10, 1200, 300), kSmall, QPoint(-88, 10)},
        {"taller_than_the_area", QRect(900, 300, 300, 900), kSmall, QPoint(724, -66)},
        {"under_a_top_panel", QRect(10, 0, 300, 200), belowAPanel, QPoint(10, 30)},
        {"on_a_screen_right_of_the_primary", QRect(2000, 50, 800, 600), QRect(1024, 0, 1280, 1024),
         QPoint(1504, 50)},
        {"no_area", QRect(5000, 5000, 10, 10), QRect(), QPoint(5000, 5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect kept = KeptOnArea(c.frame, c.area);
        EXPECT_EQ(kept.topLeft(), c.kept);
        EXPECT_EQ(kept.size(), c.frame.size());
    }
}

TEST(AvailableAreaFor, TheScreenThatHoldsMostOfTheWindow) {
    const QRect taskbarLess(0, 0, 1024, 740);
    const QRect right(1024, 0, 1280, 1024);
    // Each pair is a whole screen and the part of it left for windows; the second is what comes
    // back. A frame at x 900, 800 wide, has 124 columns on the first screen and 676 on the second.
    // One that touches neither gets the first screen's area, even when it lies straight above the
    // second.
    const std::vector<ScreenArea> screens = {{kSmall, taskbarLess}, {right, right}};
    const struct {
        const char* name;
        QRect frame;
        QRect area;
    } cases[] = {
        {"mostly_on_the_second", QRect(900, 100, 800, 600), right},
        {"mostly_on_the_first", QRect(500, 100, 800, 600), taskbarLess},
        {"on_neither", QRect(5000, 5000, 100, 100), taskbarLess},
        {"above_both", QRect(1500, -700, 100, 100), taskbarLess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AvailableAreaFor(c.frame, screens), c.area);
    }
    EXPECT_EQ(AvailableAreaFor(QRect(0, 0, 10, 10), {}), QRect());
}

}  // namespace
