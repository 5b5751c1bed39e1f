/*
 * Converts colours channel by channel; the alpha of a QColor is dropped.
 */
#include "orvanta/platform/colorref.h"

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
