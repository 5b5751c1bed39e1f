// Fonts of the styles, text measuring with the line's justification, and the drawing of one
// piece of text, left to right or reordered right to left.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <QFontMetricsF>
#include <algorithm>

#include "orvanta/platform/codepage.h"

namespace {

constexpr int kMaxFontCell = 1000;  // largest font cell height in pixels
constexpr int kDefaultFontCell = 16;  // a size of 0 asks for the default height
constexpr size_t kMaxFonts = 64;        // fonts kept before they are all made anew
constexpr qsizetype kMaxAdvances = 2048;  // measured pieces kept per font

// Reorders the bytes of a right-to-left piece: the text reversed, except that each stretch
// of bytes below 0x80 other than blank keeps its own left-to-right order.
QByteArray ReorderRightToLeft(const QByteArray& text) {
    QByteArray out, held;
    out.reserve(text.size());
    auto flush = [&] {
        for (auto it = held.rbegin(); it != held.rend(); ++it) out += *it;
        held.clear();
    };
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        const unsigned char c = uchar(text[i]);
        if (c >= 0x80 || c == ' ') {
            flush();
            out += char(c);
        } else {
            held += char(c);
        }
    }
    flush();
    return out;
}

}  // namespace

double CRichHtmlDrawer::CellToEmRatio(const QByteArray& face) const {
    auto it = m_cellRatios.find(face);
    if (it != m_cellRatios.end()) return it->second;
    QFont probe(QString::fromLatin1(face));
    probe.setPixelSize(1000);
    const double cell = QFontMetricsF(probe).height();
    const double ratio = cell > 0 ? 1000.0 / cell : 1.0;
    m_cellRatios[face] = ratio;
    return ratio;
}

QFont CRichHtmlDrawer::MakeFont(const _STRUCT_CHANGESTYLE& style) const {
    QFont font(QString::fromLatin1(style.face));
    // The style's size is the height of the font's cell, ascent plus descent; a negative size
    // is the height of the characters themselves, as with the fonts of the platform.
    int pixels;
    if (style.size > 0) pixels = int(std::min(style.size, kMaxFontCell) * CellToEmRatio(style.face) + 0.5);
    else if (style.size < 0) pixels = std::min(-style.size, kMaxFontCell);
    else pixels = int(kDefaultFontCell * CellToEmRatio(style.face) + 0.5);
    font.setPixelSize(std::max(pixels, 1));
    font.setWeight(QFont::Weight(std::clamp(style.weight, 1, 1000)));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

void CRichHtmlDrawer::SelectStyleFont() {
    UseFont(m_device ? m_device->logicalDpiX() : 0, m_device ? m_device->logicalDpiY() : 0);
    if (m_painter) m_painter->setFont(m_font);
}

// Makes m_font the font of the current style, from the fonts made before when it is one of them.
void CRichHtmlDrawer::UseFont(int dpiX, int dpiY) {
    const _STRUCT_CHANGESTYLE& s = m_style;
    // Most tags leave the font as it was.
    if (m_fontKey && m_fontKey->Fits(s, m_charset, dpiX, dpiY)) {
        m_font = m_fontRecord->font;
        return;
    }
    FontKey key{s.face, s.size, s.weight, s.italic, s.underline, s.strikeOut, m_charset, dpiX, dpiY};
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        if (m_fonts.size() >= kMaxFonts) m_fonts.clear();
        const QFont font = MakeFont(s);
        // -1: metrics of the font itself, as before any pass; else of the pass's device.
        QFontMetrics metrics = dpiX < 0 ? QFontMetrics(font) : QFontMetrics(font, m_device);
        auto record = std::make_unique<FontRecord>(FontRecord{font, metrics, {}});
        it = m_fonts.emplace(std::move(key), std::move(record)).first;
    }
    m_fontKey = &it->first;
    m_fontRecord = it->second.get();
    m_font = m_fontRecord->font;
    m_metrics = &m_fontRecord->metrics;
}

QString CRichHtmlDrawer::Decode(const QByteArray& bytes) const {
    if (!m_decoder.isValid()) return QString::fromLatin1(bytes);
    return m_decoder.decode(bytes);
}

int CRichHtmlDrawer::Advance(const QByteArray& text) const {
    QHash<QByteArray, int>& known = m_fontRecord->advances;
    const auto it = known.constFind(text);
    if (it != known.cend()) return *it;
    const int advance = m_metrics->horizontalAdvance(Decode(text));
    if (known.size() >= kMaxAdvances) known.clear();
    known.insert(text, advance);
    return advance;
}

// With the flag on, a piece that holds a right-to-left letter is reordered and drawn byte by
// byte; a piece without one (English words, Latin names) reads as it stands.
bool CRichHtmlDrawer::DrawsRightToLeft(const QByteArray& text) const {
    return m_rightToLeft && HoldsRightToLeftLetter(text);
}

QSize CRichHtmlDrawer::TextExtent(const QByteArray& text) const {
    // A piece drawn byte by byte is as wide as its bytes' own advances, often wider than the
    // piece measured whole.
    int width = 0;
    if (DrawsRightToLeft(text)) {
        for (char c : text) width += Advance(QByteArray(1, c));
    } else {
        width = Advance(text);
    }
    return QSize(width + PeekJustification(CountChar(text, ' ')), m_metrics->height());
}

void CRichHtmlDrawer::SetTextJustification(int extra, int breaks) {
    if (extra <= 0 || breaks <= 0) extra = breaks = 0;
    m_justifyExtra = extra;
    m_justifyBreaks = breaks;
}

int CRichHtmlDrawer::PeekJustification(int blanks) const {
    int extra = m_justifyExtra, breaks = m_justifyBreaks, sum = 0;
    for (int i = 0; i < blanks && breaks > 0; ++i, --breaks) {
        const int share = extra / breaks;
        sum += share;
        extra -= share;
    }
    return sum;
}

int CRichHtmlDrawer::TakeJustification() {
    if (m_justifyBreaks <= 0) return 0;
    const int share = m_justifyExtra / m_justifyBreaks;
    m_justifyExtra -= share;
    --m_justifyBreaks;
    return share;
}

QPainter& CRichHtmlDrawer::Painter() {
    if (!m_painter) {
        m_painter.emplace(m_dc);
        m_painter->setRenderHint(QPainter::TextAntialiasing);
        m_painter->setFont(m_font);
    }
    return *m_painter;
}

void CRichHtmlDrawer::ReleasePainter() { m_painter.reset(); }

void CRichHtmlDrawer::DrawTextRun(int x, int y, const QByteArray& text) {
    if (!m_dc || text.isEmpty()) return;
    QPainter& painter = Painter();
    const QSize ext = TextExtent(text);
    if (m_style.bkMode == 2) painter.fillRect(QRect(x, y, ext.width(), ext.height()), ToQColor(m_style.bkColor));
    painter.setPen(ToQColor(m_style.textColor));
    const int baseline = y + m_metrics->ascent();
    if (DrawsRightToLeft(text)) {
        // Byte by byte over the width measured for it, with no clip of its own, as a piece
        // drawn left to right.
        const QByteArray out = ReorderRightToLeft(text);
        for (char c : out) {
            const QByteArray one(1, c);
            painter.drawText(QPoint(x, baseline), Decode(one));
            x += Advance(one) + (c == ' ' ? TakeJustification() : 0);
        }
        return;
    }
    if (m_justifyBreaks == 0) {
        painter.drawText(QPoint(x, baseline), Decode(text));
        return;
    }
    // Justified: the extra width of the line goes to the blanks, piece by piece.
    int start = 0;
    while (start <= text.size()) {
        int blank = int(text.indexOf(' ', start));
        if (blank < 0) blank = int(text.size());
        const QByteArray word = text.mid(start, blank - start + (blank < text.size() ? 1 : 0));
        painter.drawText(QPoint(x, baseline), Decode(word));
        x += Advance(word) + (blank < text.size() ? TakeJustification() : 0);
        start = blank + 1;
    }
}
