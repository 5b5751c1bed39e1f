#pragma once
// The system colours the controls draw with, from the application's palette.

#include <QColor>

constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_GRAYTEXT = 17;

QColor GetSysColor(int index);
// Width of a vertical scroll bar and height of a horizontal one.
int ScrollBarExtent();
