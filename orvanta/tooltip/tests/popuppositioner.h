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

inline PopupPlace ConstrainPopup(const QRect& asked, const QRect& screen, unsigned adjustments) {
    PopupPlace place{asked};
    QRect& r = place.rect;
    const auto offX = [&](const QRect& q) {
        return q.left() < screen.left() || q.right() > screen.right();
    };
    const auto offY = [&](const QRect& q) {
        return q.top() < screen.top() || q.bottom() > screen.bottom();
    };
    if (offX(r) && (adjustments & kFlipX)) {
        const QRect flipped = r.translated(1 - r.width(), 0);
        if (!offX(flipped)) {
            r = flipped;
            place.flippedX = true;
        }
    }
    if (offX(r) && (adjustments & kSlideX)) {
        if (r.right() > screen.right())
            r.moveRight(screen.right());
        if (r.left() < screen.left())
            r.moveLeft(screen.left());
    }
    if (offY(r) && (adjustments & kFlipY)) {
        const QRect flipped = r.translated(0, 1 - r.height());
        if (!offY(flipped)) {
            r = flipped;
            place.flippedY = true;
        }
    }
    if (offY(r) && (adjustments & kSlideY)) {
        if (r.bottom() > screen.bottom())
            r.moveBottom(screen.bottom());
        if (r.top() < screen.top())
            r.moveTop(screen.top());
    }
    return place;
}

// What Qt before 6.5 asks for, whatever the popup's window names.
inline constexpr unsigned kQtAdjustments = kSlideX | kSlideY | kFlipX | kFlipY;

}  // namespace tiptest
