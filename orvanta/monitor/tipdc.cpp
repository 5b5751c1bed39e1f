#include "orvanta/monitor/tipdc.h"

#include "orvanta/platform/codepage.h"

int TipDC::TextWidth(const QByteArray& text) const {
    return m_metrics.horizontalAdvance(DecodeCodePage(text, m_codePage));
}
