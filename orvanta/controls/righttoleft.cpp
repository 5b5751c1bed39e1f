#include "orvanta/controls/righttoleft.h"

#include <QFontMetrics>
#include <QPainter>
#include <array>

#include "orvanta/platform/codepage.h"

namespace {

constexpr int kHebrewCodePage = 1255;

// The 256 characters of code page 1255, decoded once.
const std::array<QChar, 256>& Cp1255Table() {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const QString s = DecodeCodePage(QByteArrayView(&byte, 1), kHebrewCodePage);
            t[size_t(b)] = s.isEmpty() ? QChar(QChar::ReplacementCharacter) : s.at(0);
        }
        return t;
    }();
    return table;
}

// Width of the line as it is drawn, glyph by glyph: the sum of the glyphs' own advances. The
// line measured whole is kerned and placed at fractions of a pixel, and often narrower.
int GlyphByGlyphWidth(const QFontMetrics& fm, const QByteArray& visual) {
    int cx = 0;
    for (char b : visual) cx += fm.horizontalAdvance(Cp1255Char(static_cast<unsigned char>(b)));
    return cx;
}

bool FlowsRightToLeft(unsigned char b) {
    return b >= 0x80 || b == 0x20;
}

// One glyph drawn alone, left to right whatever its class, clipped by the painter.
void DrawGlyph(QPainter* dc, QChar ch, int x, int y, int width, int height) {
    dc->drawText(QRect(x, y, width, height),
                 Qt::TextForceLeftToRight | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                 QString(ch));
}

int RightEnd(const CRect& rect, int align, int cx) {
    if (align == TA_LEFT)
        return rect.left + kRightToLeftMargin + cx;
    if (align == TA_CENTER)
        return rect.left + (rect.Width() - cx) / 2 + cx;
    return rect.right - kRightToLeftMargin;
}

// The glyphs of the line from its right end leftwards, down to the first that would begin left
// of limit; false when one was left out.
bool PlaceGlyphs(RightToLeftLine& line, const QFontMetrics& fm, int rightEnd, int limit) {
    line.x.clear();
    int x = rightEnd;
    qsizetype i = line.visual.size() - 1;
    for (; i >= 0; --i) {
        x -= fm.horizontalAdvance(Cp1255Char(static_cast<unsigned char>(line.visual.at(i))));
        if (x < limit)
            break;
        line.x.insert(line.x.begin(), x);
    }
    line.first = i + 1;
    return i < 0;
}

constexpr QChar kEllipsis(0x2026);

}  // namespace

QChar Cp1255Char(unsigned char byte) {
    return Cp1255Table()[byte];
}

int RightToLeftTextWidth(const QByteArray& text, const QFontMetrics& fm) {
    return GlyphByGlyphWidth(fm, RightToLeftVisualOrder(text));
}

QByteArray RightToLeftVisualOrder(const QByteArray& text) {
    qsizetype n = text.indexOf('\0');
    if (n < 0)
        n = text.size();
    n = std::min<qsizetype>(n, kRightToLeftMaxLength);
    // A line without a right-to-left letter reads left to right: its spaces stay where they are.
    if (!HoldsRightToLeftLetter(QByteArrayView(text.constData(), n)))
        return text.left(n);
    QByteArray out;
    out.reserve(n);
    QByteArray run;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const char b = text.at(i);
        if (FlowsRightToLeft(static_cast<unsigned char>(b))) {
            out.append(run);
            run.clear();
            out.append(b);
        } else {
            // The run is collected backwards; it is kept in its own order when flushed.
            run.prepend(b);
        }
    }
    out.append(run);
    return out;
}

RightToLeftLine LayOutRightToLeft(const QByteArray& text, const QFontMetrics& fm,
                                  const CRect& rect, int align, RightToLeftCut cut) {
    RightToLeftLine line;
    line.visual = RightToLeftVisualOrder(text);
    const int rightEnd = RightEnd(rect, align, GlyphByGlyphWidth(fm, line.visual));
    if (cut == RightToLeftCut::kUnmarked) {
        PlaceGlyphs(line, fm, rightEnd, rect.left);
        return line;
    }
    // Marked, a line keeps the margin at its left end too; one that does not fit makes room
    // there for the ellipsis.
    if (PlaceGlyphs(line, fm, rightEnd, rect.left + kRightToLeftMargin))
        return line;
    line.marked = true;
    line.markX = rect.left + kRightToLeftMargin;
    PlaceGlyphs(line, fm, rightEnd, line.markX + fm.horizontalAdvance(kEllipsis));
    return line;
}

void DrawRightToLeftText(const QByteArray& text, QPainter* dc, CRect rect, int align,
                         RightToLeftCut cut) {
    if (!dc)
        return;
    dc->save();
    const QFontMetrics fm(dc->font(), dc->device());
    const RightToLeftLine line = LayOutRightToLeft(text, fm, rect, align, cut);
    const int cy = fm.height();
    const int y = rect.top + (rect.Height() - cy) / 2;
    dc->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    for (size_t k = 0; k < line.x.size(); ++k) {
        const QChar ch =
            Cp1255Char(static_cast<unsigned char>(line.visual.at(line.first + qsizetype(k))));
        DrawGlyph(dc, ch, line.x[k], y, fm.horizontalAdvance(ch), cy);
    }
    if (line.marked)
        DrawGlyph(dc, kEllipsis, line.markX, y, fm.horizontalAdvance(kEllipsis), cy);
    dc->restore();
}

void DrawRightToLeftAtPoint(const char* text, int length, QPainter* dc, int x, int y) {
    if (!text || length <= 0 || !dc)
        return;
    const QByteArray visual =
        RightToLeftVisualOrder(QByteArray(text, std::min(length, kRightToLeftMaxLength)));
    if (visual.isEmpty())
        return;
    dc->save();
    const QFontMetrics fm(dc->font(), dc->device());
    const int cy = fm.height();
    // As a line drawn left to right, no clip of its own: the glyphs often reach past the line
    // measured whole.
    for (char b : visual) {
        const QChar ch = Cp1255Char(static_cast<unsigned char>(b));
        const int w = fm.horizontalAdvance(ch);
        DrawGlyph(dc, ch, x, y, w, cy);
        x += w;
    }
    dc->restore();
}
