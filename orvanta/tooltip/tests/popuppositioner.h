#pragma once
// A Wayland compositor placing a popup as the xdg-shell protocol says, for the request Qt before
// 6.5 makes for every popup: the anchor rectangle one pixel at the popup window's top-left
// corner, anchored at its top-left with gravity towards the bottom right, and the constraint
// adjustments asked for (flip and slide on both axes). On each axis in turn: a popup that runs
// off the screen is flipped where flipping is asked for and the flipped place lies on the screen;
// else it is slid onto it where sliding is asked for.

#include <QRect>

namespace tiptest {

enum Adjustment : unsigned { kSlideX = 1, kSlideY = 2, kFlipX = 4, kFlipY = 8 };

struct PopupPlace {
    QRect rect;
    bool flippedX = false;
    bool flippedY = false;
};

// One axis: start is the popup's first pixel and length its size, first and last the screen's
// first and last pixel. start is flipped or slid as asked; true when it was flipped.
inline bool ConstrainAxis(int& start, int length, int first, int last, bool flip, bool slide) {
    const auto off = [&](int s) { return s < first || s + length - 1 > last; };
    bool flipped = false;
    if (off(start) && flip && !off(start + 1 - length)) {
        start += 1 - length;
        flipped = true;
    }
    if (off(start) && slide) {
        if (start + length - 1 > last)
            start = last - length + 1;
        if (start < first)
            start = first;
    }
    return flipped;
}

inline PopupPlace ConstrainPopup(const QRect& asked, const QRect& screen, unsigned adjustments) {
    PopupPlace place{asked};
    int x = asked.left();
    int y = asked.top();
    place.flippedX = ConstrainAxis(x, asked.width(), screen.left(), screen.right(),
                                   adjustments & kFlipX, adjustments & kSlideX);
    place.flippedY = ConstrainAxis(y, asked.height(), screen.top(), screen.bottom(),
                                   adjustments & kFlipY, adjustments & kSlideY);
    place.rect.moveTo(x, y);
    return place;
}

// What Qt before 6.5 asks for, whatever the popup's window names.
inline constexpr unsigned kQtAdjustments = kSlideX | kSlideY | kFlipX | kFlipY;

}  // namespace tiptest
