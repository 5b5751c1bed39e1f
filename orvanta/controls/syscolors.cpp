/*
 * Answers colour and scroll bar size from the application's palette and style at each call,
 * keeping no copy, and draws the focus frame by inverting pixels.
 */
#include "orvanta/controls/syscolors.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>

QColor GetSysColor(int index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
        case COLOR_HIGHLIGHT:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case COLOR_HIGHLIGHTTEXT:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case COLOR_GRAYTEXT:
            return palette.color(QPalette::Disabled, QPalette::Text);
        default:
            return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

int ScrollBarExtent() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void DrawFocusRect(QPainter& p, const CRect& rect) {
    if (rect.IsRectEmpty())
        return;
    p.save();
    // XOR with white flips the pixels beneath, so drawing the same frame again restores them.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than its QRect, so a width of 10 is passed as 9.
    p.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    p.restore();
}
