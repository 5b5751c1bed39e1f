#pragma once
// Geometry of a tip as plain functions: the sizes of the balloon and plain looks, the direction
// codes, the placement of a tip next to the point it refers to (turned so that it stays inside
// the virtual screen), the tip's shape and the grey of its shadow. All tip geometry is in window
// coordinates, (0, 0) being the tip window's top-left corner; points are screen coordinates.

#include <QPoint>
#include <QRegion>
#include <array>

#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

// Indices of the nine sizes of a tip.
enum TipSize : int {
    TIPSIZE_ROUNDX = 0,        // width of the ellipse that rounds the corners
    TIPSIZE_ROUNDY = 1,        // height of that ellipse
    TIPSIZE_MARGINX = 2,       // horizontal margin between the body edge and the text
    TIPSIZE_MARGINY = 3,       // vertical margin between the body edge and the text
    TIPSIZE_ANCHORWIDTH = 4,   // base of the anchor triangle
    TIPSIZE_ANCHORHEIGHT = 5,  // how far the anchor sticks out of the body
    TIPSIZE_ANCHORMARGIN = 6,  // distance from the body's end to the anchor
    TIPSIZE_RESERVED7 = 7,
    TIPSIZE_RESERVED8 = 8,
    TIPSIZE_COUNT = 9,
};
using TipSizes = std::array<int, TIPSIZE_COUNT>;

inline constexpr TipSizes kBalloonTipSizes{16, 16, 12, 12, 12, 16, 16, 0, 0};
inline constexpr TipSizes kPlainTipSizes{0, 0, 3, 1, 0, 0, 0, 0, 0};

// Direction codes: the side of the point on which the tip lies and where along that side its
// anchor sits. Bit 0x10 picks the opposite side of a pair, bit 0x20 the horizontal pair, the
// two low bits the alignment (0 start, 1 end, 2 centre).
enum TipDirection : UINT {
    TIPDIR_BELOW_START = 0,
    TIPDIR_BELOW_END = 1,
    TIPDIR_BELOW_CENTRE = 2,
    TIPDIR_ABOVE_START = 16,
    TIPDIR_ABOVE_END = 17,
    TIPDIR_ABOVE_CENTRE = 18,
    TIPDIR_RIGHT_START = 32,
    TIPDIR_RIGHT_END = 33,
    TIPDIR_RIGHT_CENTRE = 34,
    TIPDIR_LEFT_START = 48,
    TIPDIR_LEFT_END = 49,
    TIPDIR_LEFT_CENTRE = 50,
};

// The twelve codes in table order.
inline constexpr std::array<UINT, 12> kTipDirections{0, 1, 2, 16, 17, 18, 32, 33, 34, 48, 49, 50};

// True for one of the twelve codes; any other code puts the tip's corner on the point.
constexpr bool IsTipDirection(UINT d) {
    return (d & ~0x33u) == 0 && (d & 3) != 3;
}
constexpr bool IsVerticalTip(UINT d) {  // below or above the point
    return IsTipDirection(d) && (d & 0x20) == 0;
}

// Places a tip: body is the rounded balloon at (0, 0) and text the markup's rectangle inside
// it; both are moved to make room for the anchor. window becomes body plus the anchor area,
// anchor the point of the window that lies on the point. screen is the virtual screen.
// Returns the direction after the turns that keep the tip on the screen.
UINT ComputePlacement(UINT direction, QPoint point, QPoint& anchor, CRect& body, CRect& window,
                      CRect& text, const TipSizes& sizes, const CRect& screen);

// The area to place a tip in where the compositor may flip it: Qt's popups before 6.5 ask it
// to flip a popup about its window's top-left corner when it runs off the bottom or the right
// edge of the screen, unknown to the program. The area ends at the point, so that the tip lies
// above and left of it, ending there: it can only run off the top or the left edge, where a
// flip would put it further off, so the compositor slides it along instead.
CRect AreaEndingAtPoint(QPoint point);

// The tip's shape in a window of width x height: the rounded body and, for one of the twelve
// codes with an anchor, the anchor triangle whose apex is the anchor point.
QRegion MakeTipRegion(UINT direction, QPoint anchor, int width, int height, const TipSizes& sizes);

// The region of the rectangle with corners rounded by an ellipse of ellipseW x ellipseH,
// right and bottom exclusive, as a bitmap drawn without antialiasing would cover it.
QRegion RoundRectRegion(const CRect& rect, int ellipseW, int ellipseH);

// The part of region within width pixels of its left or right edge or height pixels of its top
// or bottom edge: the frame a border of that thickness draws inside the shape.
QRegion FrameRegion(const QRegion& region, int width, int height);

// Grey level (0-255) of a shadow that darkens by darkness percent under a tip of transparency
// t percent: a more transparent tip casts a lighter shadow.
int ShadowGrey(int darkness, int transparency);
