#pragma once
// The system colours the controls draw with, from the application's palette.

#include <QColor>

#include "orvanta/platform/crect.h"

class QPainter;

constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_GRAYTEXT = 17;

QColor GetSysColor(int index);
// Width of a vertical scroll bar and height of a horizontal one.
int ScrollBarExtent();

// The dotted focus rectangle, drawn inverting what lies beneath it.
void DrawFocusRect(QPainter& p, const CRect& rect);
