#include "orvanta/controls/syscolors.h"

#include <QApplication>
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
