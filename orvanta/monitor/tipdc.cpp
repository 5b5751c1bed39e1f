#include "orvanta/monitor/tipdc.h"

#include "orvanta/platform/codepage.h"

int TipDC::TextWidth(const QByteArray& text) const {
    auto it = m_widths.constFind(text);
    if (it != m_widths.constEnd())
        return *it;
    if (m_widths.size() > 1024)
        m_widths.clear();  // names change seldom; a bound keeps the memory small
    const int width = m_metrics.horizontalAdvance(DecodeCodePage(text, m_codePage));
    m_widths.insert(text, width);
    return width;
}
