// Finding tables, rows and cells in the prepared markup, counting the grid and reading the
// table, row and cell attributes.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A table never has more grid columns than this; spans are cut to it.
constexpr int kMaxColumns = 256;
constexpr int kMaxSpan = kMaxColumns;

// Keeps a span usable as a column or row count: 0 or a negative number becomes 1, and 1000 becomes
// 256.
int SpanValue(int v) { return std::clamp(v, 1, kMaxSpan); }

}  // namespace

namespace {

// The first "<name" at or after pos that starts before limit and is not written "<<name" (an
// escaped '<'); -1 when there is none.
int FindTagBefore(const QByteArray& text, int pos, const char* tagName, qsizetype limit) {
    // The comparison is case-sensitive, so tags are found just where the markup has them in the
    // case of tagName.
    const size_t n = std::strlen(tagName);
    const char* data = text.constData();
    const qsizetype size = text.size();
    // The limit applies to the '<' alone; the name itself may run past it.
    limit = std::min(limit, size);
    for (qsizetype at = std::max(pos, 0); at < limit;) {
        // Tags lie close together: a plain loop finds the next one sooner than a call.
        while (at < limit && data[at] != '<') ++at;
        if (at >= limit)
            return -1;
        // The name compared byte by byte: it is a few bytes long and mostly differs at once.
        if (qsizetype(n) < size - at && !(at > 0 && data[at - 1] == '<')) {
            // The check above leaves room for '<' and the n bytes of the name, so these reads stay
            // inside the text: for "table" at least 6 bytes must remain.
            size_t k = 0;
            while (k < n && data[at + 1 + k] == tagName[k]) ++k;
            if (k == n)
                return int(at);
        }
        ++at;
    }
    return -1;
}

}  // namespace

// On failure pos becomes the text size, not -1. Callers can thus take the smallest of several
// positions without looking at the result; FindRowEnd depends on this.
bool CRichHtmlDrawer::FindTag(const QByteArray& text, int& pos, const char* tagName) {
    const int at = FindTagBefore(text, pos, tagName, text.size());
    pos = at < 0 ? int(text.size()) : at;
    return at >= 0;
}

// pos must lie behind the start of the opening tag, since that table is already counted in depth.
// It ends on the '<' of the matching "</table", or at the text size when there is none. In
// "x<table>y</table></table>" from 0, the inner table raises depth to 2, the close at 9 lowers it
// to 1, and the close at 17 is the result.
int CRichHtmlDrawer::FindTableEnd(const QByteArray& text, int& pos) {
    int depth = 1;
    int openFrom = pos;
    int closeFrom = pos;
    for (;;) {
        int open = openFrom;
        int close = closeFrom;
        const bool hasOpen = FindTag(text, open, "table");
        const bool hasClose = FindTag(text, close, "/table");
        if (!hasOpen && !hasClose) break;
        // Whichever tag comes first is used up; the other search keeps its own start and finds its
        // tag again in the next turn.
        if (hasOpen && (!hasClose || open < close)) {
            ++depth;
            openFrom = open + 7;
        } else {
            if (--depth == 0) {
                pos = close;
                return pos;
            }
            closeFrom = close + 8;
        }
    }
    pos = int(text.size());
    return pos;
}

// pos must stand on the '<' of "<tr"; it ends on the '<' of the matching "</tr", or at the text
// size. Rows inside a nested table are jumped over with it, while a row opened directly inside
// this one raises the depth.
int CRichHtmlDrawer::FindRowEnd(const QByteArray& text, int& pos) {
    int from = pos + 4;
    int depth = 1;
    for (;;) {
        int row = from, end = from;
        FindTag(text, row, "tr");
        FindTag(text, end, "/tr");
        // A nested table counts only when it starts before the next row tag.
        int table = FindTagBefore(text, from, "table", std::min(row, end));
        // Turns "not found" into the text size, so that it cannot win the minimum below.
        if (table < 0) table = int(text.size());
        const int first = std::min({table, row, end});
        if (first >= text.size()) break;
        if (first == table) {
            // Steps past "<table", lets FindTableEnd move to the matching "</table", then past
            // these 8 characters. For an unclosed table from lands beyond the text, where the
            // searches find nothing and the loop ends.
            from = table + 6;
            FindTableEnd(text, from);
            from += 8;
        } else if (first == row) {
            ++depth;
            from = row + 3;
        } else {
            if (--depth == 0) {
                pos = end;
                return pos;
            }
            from = end + 4;
        }
    }
    pos = int(text.size());
    return pos;
}

// Cells are not counted by depth: the first "</td" outside a nested table ends the cell. Each turn
// jumps over one nested table, so the loop comes to an end.
int CRichHtmlDrawer::FindCellEnd(const QByteArray& text, int& pos) {
    int from = pos + 4;
    for (;;) {
        int end = from;
        FindTag(text, end, "/td");
        // A nested table counts only when it starts before the cell's end.
        const int table = FindTagBefore(text, from, "table", end);
        if (table < 0) {
            pos = end;
            return pos;
        }
        from = table + 6;
        FindTableEnd(text, from);
        from += 8;
    }
}

// The column count is the largest sum of colspans in a row; rowspans are not looked at. A header
// with colspan=2, then a row of two cells, then a row of one cell gives {2, 3}.
std::pair<int, int> CRichHtmlDrawer::CountTableCells(const QByteArray& tableText) {
    int columns = 0;
    int rows = 0;
    int pos = 0;
    while (FindTag(tableText, pos, "tr")) {
        ++rows;
        int rowEnd = pos;
        FindRowEnd(tableText, rowEnd);
        int cell = pos + 3;
        int sum = 0;
        // The search does not stop at the row's end by itself, so a cell found beyond rowEnd
        // belongs to a later row and ends the loop.
        while (FindTag(tableText, cell, "td") && cell < rowEnd) {
            // A copy, because FindCellEnd below needs cell still on the '<' of its tag.
            int tagPos = cell;
            QByteArrayView tag;
            GetTextBeforeTag(tableText, tagPos, tag);
            const QByteArray attributes = InPlaceBytes(SplitTag(tag));
            int p = 0;
            QByteArrayView name;
            QByteArray value;
            int colspan = 1;
            for (;;) {
                GetNextAttribute(attributes, p, name, value);
                if (name.isEmpty()) break;
                // A C number, as the layout reads it.
                if (name == "colspan") colspan = SpanValue(int(std::clamp(std::strtol(value.constData(), nullptr, 0), 1L, 100000L)));
            }
            sum = std::min(sum + colspan, kMaxColumns);
            // Moving to the cell's end keeps the cells of a nested table out of this row's sum.
            FindCellEnd(tableText, cell);
        }
        columns = std::max(columns, sum);
        pos = rowEnd;
    }
    return {columns, rows};
}

// Writes what it reads into style and returns the spans as {colspan, rowspan}, 1 each when absent.
// Padding, spacing and the background picture are taken just when table is true. Attributes act in
// the order written, so a bordercolorlight after bordercolor changes the light side alone.
std::pair<int, int> CRichHtmlDrawer::ParseTableAttributes(const QByteArray& attributes, _STRUCT_CHANGESTYLE& style,
                                                          bool table) const {
    int colspan = 1, rowspan = 1;
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        if (table && name == "cellpadding") style.cellPadding = ParseSize(value, style.cellPadding);
        else if (table && name == "cellspacing") style.cellSpacing = ParseSize(value, style.cellSpacing);
        else if (table && name == "background") style.bkImage = value;
        else if (name == "rowspan") rowspan = SpanValue(ParseSize(value, rowspan));
        else if (name == "colspan") colspan = SpanValue(ParseSize(value, colspan));
        else if (name == "border") SetBorderWidth(style, ParseSize(value, style.borderWidth));
        else if (name == "borderstyle") SetBorderStyle(style, ParseBorderStyle(value, style.borderStyle));
        else if (name == "bordercolor") style.borderLight = style.borderDark = ParseColor(value, style.borderLight);
        else if (name == "bordercolorlight") style.borderLight = ParseColor(value, style.borderLight);
        else if (name == "bordercolordark") style.borderDark = ParseColor(value, style.borderDark);
        else if (name == "bgcolor") {
            style.bkColor = ParseColor(value, style.bkColor);
            // A colour needs a fill to show, so -1 becomes 0; an effect already chosen by bgeffect
            // is kept.
            if (style.fillEffect == -1) style.fillEffect = 0;
        } else if (name == "bgmidcolor") style.midBkColor = ParseColor(value, style.midBkColor);
        else if (name == "bgendcolor") style.endBkColor = ParseColor(value, style.endBkColor);
        else if (name == "bgeffect") style.fillEffect = ParseFillEffect(value, style.fillEffect);
        else if (name == "align") style.horzAlign = ParseTextAlign(value, style.horzAlign);
        else if (name == "valign") style.vertAlign = ParseVerticalAlign(value, style.vertAlign);
        else if (name == "width") style.width = ParseSize(value, style.width);
        else if (name == "height") style.height = ParseSize(value, style.height);
    }
    // Done after the loop because width and style may come in either order. If one of them is
    // missing, both become 0; a style other than 1 gets a width of 1.
    if (style.borderStyle == 0 || style.borderWidth <= 0) style.borderStyle = style.borderWidth = 0;
    else if (style.borderStyle != 1) style.borderWidth = 1;
    // Rows and cells never keep a frame wider than 1: with style 1 and width 5 a table stays at 5,
    // a cell goes down to 1.
    if (!table && style.borderWidth != 0) style.borderWidth = 1;
    return {colspan, rowspan};
}
