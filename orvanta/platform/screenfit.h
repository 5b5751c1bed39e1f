#pragma once
// Keeping a window on the screen: the screen that holds most of a window, and the place where
// the window lies wholly on the part of that screen that windows may use.

#include <QRect>
#include <vector>

// A screen: its whole geometry and its available area (without panels and docks).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The available area of the screen whose geometry holds most of the frame; the first
// screen's when none holds any of it; an empty rectangle when there is no screen.
QRect AvailableAreaFor(const QRect& frame, const std::vector<ScreenArea>& screens);

// The frame moved, never resized, so that it lies wholly on the area; along a side longer
// than the area it is centred on the area instead.
QRect KeptOnArea(const QRect& frame, const QRect& area);

// The screens the program can show windows on, the primary screen first.
std::vector<ScreenArea> ProgramScreens();
