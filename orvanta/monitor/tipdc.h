#pragma once
// The tip device context: the metrics of the tooltip window's font, kept by the monitor for
// the life of the window, with which the control panels and cell tips measure item names.

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>

class TipDC {
public:
    // Metrics of font; 8-bit texts are decoded in codePage before measuring.
    TipDC(const QFont& font, int codePage) : m_metrics(font), m_codePage(codePage) {}
    // The width of the text's extent in pixels.
    int TextWidth(const QByteArray& text) const;
    // Three quarters of the widest of count names (the width of a name cell in the tips).
    template <class NameOf>
    int NameWidth(int count, NameOf name) const {
        int widest = 0;
        for (int i = 0; i < count; ++i) widest = std::max(widest, TextWidth(name(i)));
        return widest * 3 / 4;
    }

private:
    QFontMetrics m_metrics;
    int m_codePage;
    // Widths measured so far: every paint measures the same few dozen names again.
    mutable QHash<QByteArray, int> m_widths;
};
