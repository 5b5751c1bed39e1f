#pragma once
// Right-to-left lines: Hebrew texts are single-byte code page 1255 strings in logical order.
// They are turned into visual order by a plain reorder (no bidirectional algorithm) and drawn
// glyph by glyph, so that no layout engine reorders them a second time.

#include <QByteArray>
#include <vector>

#include "orvanta/platform/crect.h"

class QFontMetrics;
class QPainter;

// At most this many bytes of a text are reordered and drawn.
inline constexpr int kRightToLeftMaxLength = 255;

// Text-alignment codes of the callers: left, right, centre; any other value acts as right.
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_RIGHT = 2;
inline constexpr int TA_CENTER = 6;

// Visual order of a logical-order line (cut at its first NUL and at 255 bytes): bytes 0x80 and
// above and spaces are reversed, every run of other bytes keeps its own order. A line without
// a byte of 0x80 or more (no Hebrew letter) keeps its own order, spaces included.
QByteArray RightToLeftVisualOrder(const QByteArray& text);

// Width of the line as DrawRightToLeftText lays it out with these metrics, glyph by glyph:
// often wider than the line measured whole. A box sized by it shows every glyph.
int RightToLeftTextWidth(const QByteArray& text, const QFontMetrics& fm);

// Whether a line cut at the left shows it: unmarked, its glyphs end at the rectangle's edge;
// marked, an ellipsis stands at its left end, the margin inside the edge, after the glyphs
// that fit beside it.
enum class RightToLeftCut { kUnmarked, kMarked };

// Pixels between a line's end and its rectangle's edge.
inline constexpr int kRightToLeftMargin = 2;

// A line as DrawRightToLeftText lays it out in its rectangle with these metrics.
struct RightToLeftLine {
    QByteArray visual;
    // Glyphs of visual before this one are cut; each drawn glyph's left edge, from it on.
    qsizetype first = 0;
    std::vector<int> x;
    // The line was cut and marked: the ellipsis begins at markX.
    bool marked = false;
    int markX = 0;
};
RightToLeftLine LayOutRightToLeft(const QByteArray& text, const QFontMetrics& fm,
                                  const CRect& rect, int align, RightToLeftCut cut);

// Draws the line into rect with the painter's font, pen and background mode, the right end
// 2 pixels inside the right edge (align 2), the left end 2 pixels inside the left edge (align
// 0) or centred (align 6), vertically centred. Glyphs are placed from the right; the first
// that would begin left of rect and all beyond it are not drawn, or, marked, those that would
// begin left of the margin and the ellipsis. The painter is left as it was.
void DrawRightToLeftText(const QByteArray& text, QPainter* dc, CRect rect, int align,
                         RightToLeftCut cut = RightToLeftCut::kUnmarked);

// Draws the first length bytes of the line in visual order with its top-left corner at (x, y),
// glyph by glyph, with no clip of its own (as a line drawn left to right).
void DrawRightToLeftAtPoint(const char* text, int length, QPainter* dc, int x, int y);

// The character of one code page 1255 byte.
QChar Cp1255Char(unsigned char byte);
