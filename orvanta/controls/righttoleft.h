#pragma once
// Right-to-left lines: Hebrew texts are single-byte code page 1255 strings in logical order.
// They are turned into visual order by a plain reorder (no bidirectional algorithm) and drawn
// glyph by glyph, so that no layout engine reorders them a second time.

#include <QByteArray>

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

// Pixels between a line's end and its rectangle's edge.
inline constexpr int kRightToLeftMargin = 2;

// The line as it shows in room pixels, laid out as DrawRightToLeftText lays it out: whole when
// it fits, else the longest start of it that fits with three dots after it (blanks at its end
// go with the cut). The reorder puts the dots at the line's end: on the left of a Hebrew line,
// on the right of a line of Latin letters only.
QByteArray FitRightToLeftText(const QByteArray& text, const QFontMetrics& fm, int room);

// Draws the line into rect with the painter's font, pen and background mode, the right end
// 2 pixels inside the right edge (align 2), the left end 2 pixels inside the left edge (align
// 0) or centred (align 6), vertically centred. Glyphs are placed from the right; the first
// that would begin left of rect and all beyond it are not drawn. The painter is left as it was.
void DrawRightToLeftText(const QByteArray& text, QPainter* dc, CRect rect, int align);

// Draws the first length bytes of the line in visual order with its top-left corner at (x, y),
// glyph by glyph, with no clip of its own (as a line drawn left to right).
void DrawRightToLeftAtPoint(const char* text, int length, QPainter* dc, int x, int y);

// The character of one code page 1255 byte.
QChar Cp1255Char(unsigned char byte);
