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

// Three dots keep a right-to-left line's order: a byte of the code page's own ellipsis would
// count as a right-to-left letter and turn a line of Latin names round.
const QByteArray kRightToLeftEllipsis = "...";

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

QByteArray FitRightToLeftText(const QByteArray& text, const QFontMetrics& fm, int room) {
    room = std::max(0, room);
    if (RightToLeftTextWidth(text, fm) <= room)
        return text;
    // The longest start of the text that fits with the dots; the drawing takes at most its
    // first bytes.
    const auto cut = [&](qsizetype length) {
        QByteArray kept = text.left(length);
        while (kept.endsWith(' ')) kept.chop(1);
        return kept + kRightToLeftEllipsis;
    };
    qsizetype fits = 0;
    qsizetype tooLong =
        std::min<qsizetype>(text.size(), kRightToLeftMaxLength) - kRightToLeftEllipsis.size() + 1;
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (RightToLeftTextWidth(cut(middle), fm) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    return cut(fits);
}

void DrawRightToLeftText(const QByteArray& text, QPainter* dc, CRect rect, int align) {
    const QByteArray visual = RightToLeftVisualOrder(text);
    if (visual.isEmpty() || !dc)
        return;
    dc->save();
    const QFontMetrics fm(dc->font(), dc->device());
    const int cx = GlyphByGlyphWidth(fm, visual);
    const int cy = fm.height();
    const int y = rect.top + (rect.Height() - cy) / 2;
    dc->setClipRect(rect.ToQRect(), Qt::IntersectClip);
    int x = RightEnd(rect, align, cx);
    for (qsizetype i = visual.size() - 1; i >= 0; --i) {
        const QChar ch = Cp1255Char(static_cast<unsigned char>(visual.at(i)));
        const int w = fm.horizontalAdvance(ch);
        x -= w;
        if (x < rect.left)
            break;
        DrawGlyph(dc, ch, x, y, w, cy);
    }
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
