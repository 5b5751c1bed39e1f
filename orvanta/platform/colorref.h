#pragma once
// Colours are kept as COLORREF values, 0x00BBGGRR, and converted to QColor at the painter.

#include <QColor>
#include <cstdint>

using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}
constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return int(c >> 8 & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return int(c >> 16 & 0xFF);
}

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
