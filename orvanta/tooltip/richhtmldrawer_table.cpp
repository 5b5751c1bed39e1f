// Tables in markup: the table record of the measure pass, the frame and stretching of the
// draw pass, rows, cells and the column widths and row heights.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr long long kMaxExtent = 10000000;  // sums of widths and heights stay below this

// Limits both directions. Two clamped extents add up to at most 20000000, so later int arithmetic
// on them has ample room.
int Clamped(long long v) { return int(std::clamp(v, -kMaxExtent, kMaxExtent)); }

// spacing + n - 1 + the sum of (size + spacing): the extent of n columns or rows.
int SpanExtent(const std::vector<int>& sizes, int spacing) {
    // Widths 10, 20, 30 with spacing 2 give 2 + 2 + 12 + 22 + 32 = 70. Neighbouring columns lie
    // spacing + 1 apart, and CellRect must use the same step.
    long long sum = spacing + (long long)sizes.size() - 1;
    for (int s : sizes) sum += (long long)s + spacing;
    return Clamped(sum);
}

// Covers both sides together, so it must stay twice the inset that LayoutTable takes off the
// frame: border style 6 with width 2 gives 12 here and 6 there.
int FrameGrowth(const _STRUCT_CHANGESTYLE& style) { return (style.borderStyle == 6 ? 6 : 2) * style.borderWidth; }

}  // namespace

// Runs in both passes. Measuring appends a record and fills it; drawing finds it again by
// m_tableCounter alone, so both passes must meet the tables, nested ones included, in the same
// order.
void CRichHtmlDrawer::LayoutTable(QSize* out, const QByteArray& tableText, const CRect& area) {
    ++m_tableCounter;
    *out = QSize(0, 0);
    if (m_measuring) {
        const auto [columns, rows] = CountTableCells(tableText);
        _STRUCT_TABLE table;
        table.cells.assign(size_t(rows), std::vector<_STRUCT_CELL>(size_t(columns)));
        table.columnWidths.assign(size_t(columns), 0);
        table.fixedColumns.assign(size_t(columns), 0);
        table.rowHeights.assign(size_t(rows), 0);
        m_tables.push_back(std::move(table));
    }
    if (m_tableCounter >= int(m_tables.size())) return;  // a draw pass meeting a table never measured
    // Worked on as a copy because a nested table appends to m_tables while measuring, which can
    // move the records and would leave a reference dangling.
    _STRUCT_TABLE T = m_tables[size_t(m_tableCounter)];
    // Nested tables advance m_tableCounter, so this table's own index is kept for storing the
    // record back.
    const int number = m_tableCounter;
    const int rows = int(T.rowHeights.size());
    const int columns = int(T.columnWidths.size());

    m_style.name = QByteArrayLiteral("table");
    StoreRestoreStyle(false);
    // The rule comes first, so that attributes written in the tag can override it.
    ApplyStyleRule("table", m_style);
    int pos = 0;
    QByteArrayView tag;
    GetTextBeforeTag(tableText, pos, tag);
    ParseTableAttributes(InPlaceBytes(SplitTag(tag)), m_style, true);
    SelectStyleFont();

    CRect inner;
    if (!m_measuring) {
        // TableFrame may widen columns in T, so it has to run before any cell rectangle is
        // computed.
        const CRect frame = TableFrame(T, area);
        PaintTableFrame(frame);
        inner = frame;
        const int inset = (m_style.borderStyle == 6 ? 3 : 1) * m_style.borderWidth;
        inner.DeflateRect(inset, inset);
        *out = QSize(frame.Width(), frame.Height());
    }
    if (columns > 0 && rows > 0) {
        int rowPos = 0;
        for (int r = 0; r < rows; ++r) {
            // The grid may hold more rows than are found here; the remaining ones keep their
            // recorded values.
            if (!FindTag(tableText, rowPos, "tr")) break;
            const int rowStart = rowPos;
            FindRowEnd(tableText, rowPos);
            LayoutTableRow(InPlaceBytes(tableText, rowStart, rowPos), inner, T, r);
            rowPos += 5;
        }
    }
    if (m_measuring) {
        // Needs the outer size of every cell, hence after the row loop. The extents below also
        // rely on m_style holding the table's spacing and border again once the rows are done.
        MeasureColumnsAndRows(T);
        const int grow = FrameGrowth(m_style);
        *out = QSize(SpanExtent(T.columnWidths, m_style.cellSpacing) + grow,
                     SpanExtent(T.rowHeights, m_style.cellSpacing) + grow);
    }
    m_tables[size_t(number)] = std::move(T);
    // Rows and cells overwrite m_style.name, so it is set again to match the name used for saving.
    m_style.name = QByteArrayLiteral("table");
    if (StoreRestoreStyle(true)) SelectStyleFont();
}

void CRichHtmlDrawer::PaintTableFrame(const CRect& frame) {
    // The draw manager works on the image itself, so a painter still open on it has to be let go
    // first.
    ReleasePainter();
    // A fill effect takes precedence over a background image, and the border comes last so that
    // neither covers it.
    if (m_style.fillEffect >= 0) {
        m_drawManager.FillEffect(*m_dc, m_style.fillEffect, frame, m_style.bkColor, m_style.midBkColor,
                                 m_style.endBkColor, 5, 0);
    } else if (!m_style.bkImage.isEmpty()) {
        DrawBackgroundImage(*m_dc, frame.left, frame.top, frame.Width(), frame.Height(), m_style.bkImage);
    }
    if (m_style.borderWidth > 0) {
        m_drawManager.DrawFrameRect(*m_dc, frame, m_style.borderLight, m_style.borderDark, m_style.borderStyle,
                                    m_style.borderWidth);
    }
}

// Places the table in the area and widens its free columns to fill the width. A table wider than
// the area is not shrunk, and the height is never stretched.
CRect CRichHtmlDrawer::TableFrame(_STRUCT_TABLE& T, const CRect& area) const {
    const int spacing = m_style.cellSpacing;
    const int grow = FrameGrowth(m_style);
    long long width = SpanExtent(T.columnWidths, spacing) + grow;
    const int height = SpanExtent(T.rowHeights, spacing) + grow;
    const int A = area.Width();
    if (width < A) {
        long long extra = A - width;
        int free = int(std::count(T.fixedColumns.begin(), T.fixedColumns.end(), 0));
        for (size_t c = 0; c < T.columnWidths.size() && free >= 1; ++c) {
            if (T.fixedColumns[c]) continue;
            // Dividing what is left by the columns still waiting spends every pixel: 5 extra over
            // two free columns gives 5 / 2 = 2, then 3 / 1 = 3.
            const long long share = extra / free;
            T.columnWidths[c] = Clamped(T.columnWidths[c] + share);
            extra -= share;
            --free;
            width += share;
        }
    }
    int left = area.left;
    // Still narrower only if no column was free to grow; just then does alignment matter, with 1
    // for centred and 2 for right.
    if (width < A) {
        if (m_style.horzAlign == 1) left += int((A - width) / 2);
        else if (m_style.horzAlign == 2) left = int(area.right - width);
    }
    return CRect(left, area.top, Clamped(left + width), Clamped((long long)area.top + height));
}

// Walks the row's cells and the grid columns side by side. T is the caller's copy, so references
// to its cells survive nested tables being measured.
void CRichHtmlDrawer::LayoutTableRow(const QByteArray& rowText, const CRect& inner, _STRUCT_TABLE& T, int row) {
    m_style.name = QByteArrayLiteral("tr");
    StoreRestoreStyle(false);
    ApplyStyleRule("tr", m_style);
    int pos = 0;
    QByteArrayView tag;
    GetTextBeforeTag(rowText, pos, tag);
    ParseTableAttributes(InPlaceBytes(SplitTag(tag)), m_style, false);
    SelectStyleFont();
    const int columns = int(T.columnWidths.size());
    const int rows = int(T.rowHeights.size());
    int col = 0;
    // The first "</tr" at or after a position: found once, it stands for every later position
    // up to it.
    int rowEndFrom = -1, rowEndAt = -1;
    while (pos < rowText.size()) {
        // A table nested in a cell brings its own "</tr". Once FindCellEnd has carried pos beyond
        // that one, the next has to be looked up, or the row would end too early.
        if (rowEndFrom < 0 || pos > rowEndAt) {
            rowEndFrom = rowEndAt = pos;
            FindTag(rowText, rowEndAt, "/tr");
        }
        const int rowEnd = rowEndAt;
        int cell = pos;
        FindTag(rowText, cell, "td");
        if (cell >= rowEnd) break;
        while (col < columns && T.cells[size_t(row)][size_t(col)].colspan == -1) ++col;
        const int cellStart = cell;
        FindCellEnd(rowText, cell);
        pos = cell;
        if (col >= columns) continue;  // a cell beyond the table's grid is not laid out
        _STRUCT_CELL& c = T.cells[size_t(row)][size_t(col)];
        // Rectangles exist only when drawing; column widths and row heights are not known until
        // all rows are measured.
        const CRect rect = m_measuring ? CRect() : CellRect(T, inner, row, col);
        LayoutTableCell(InPlaceBytes(rowText, cellStart, cell), rect, c);
        if (m_measuring) {
            // Spans are cut at the last column and the last row of the grid.
            c.colspan = std::min(c.colspan, columns - col);
            c.rowspan = std::min(c.rowspan, rows - row);
            MarkCoveredCells(T, row, col);
        }
        // A cell at column 1 spanning 2 puts the next at column 3. The minimum of 1 keeps the walk
        // moving for any smaller span.
        col += std::max(1, T.cells[size_t(row)][size_t(col)].colspan);
    }
    m_style.name = QByteArrayLiteral("tr");
    if (StoreRestoreStyle(true)) SelectStyleFont();
}

// The spacing read here must equal the one TableFrame used, or cells would not fit the frame.
// Widths 10, 20, 30 with spacing 2 put a cell at column 1 spanning 2 from 2 + 13 = 15 to 15 + 3 +
// 50 = 68, leaving 2 of the 70.
CRect CRichHtmlDrawer::CellRect(const _STRUCT_TABLE& T, const CRect& inner, int row, int col) const {
    const _STRUCT_CELL& cell = T.cells[size_t(row)][size_t(col)];
    const int s = m_style.cellSpacing;
    const int colspan = std::clamp(cell.colspan, 1, int(T.columnWidths.size()) - col);
    const int rowspan = std::clamp(cell.rowspan, 1, int(T.rowHeights.size()) - row);
    long long left = (long long)inner.left + s, top = (long long)inner.top + s;
    for (int c = 0; c < col; ++c) left += (long long)T.columnWidths[size_t(c)] + s + 1;
    for (int r = 0; r < row; ++r) top += (long long)T.rowHeights[size_t(r)] + s + 1;
    // A spanning cell also takes in the gaps between the columns it joins.
    long long right = left + (long long)(colspan - 1) * (s + 1);
    long long bottom = top + (long long)(rowspan - 1) * (s + 1);
    for (int c = col; c < col + colspan; ++c) right += T.columnWidths[size_t(c)];
    for (int r = row; r < row + rowspan; ++r) bottom += T.rowHeights[size_t(r)];
    return CRect(Clamped(left), Clamped(top), Clamped(right), Clamped(bottom));
}

// The value -1 marks a slot taken by a span: LayoutTableRow steps over it and
// MeasureColumnsAndRows ignores it. The spans must already be cut to the grid, otherwise the loops
// index past its end.
void CRichHtmlDrawer::MarkCoveredCells(_STRUCT_TABLE& T, int row, int col) const {
    const _STRUCT_CELL cell = T.cells[size_t(row)][size_t(col)];
    for (int c = col + 1; c < col + cell.colspan; ++c) {
        T.cells[size_t(row)][size_t(c)].colspan = T.cells[size_t(row)][size_t(c)].rowspan = -1;
    }
    for (int r = row + 1; r < row + cell.rowspan; ++r) {
        T.cells[size_t(r)][size_t(col)].colspan = T.cells[size_t(r)][size_t(col)].rowspan = -1;
    }
}

// Lays out text blocks and nested tables as a stack from top to bottom. Measuring fills the cell's
// spans and sizes; drawing relies on the content height recorded then.
void CRichHtmlDrawer::LayoutTableCell(const QByteArray& cellText, const CRect& cellRect, _STRUCT_CELL& cell) {
    if (m_measuring) cell.contentWidth = cell.contentHeight = 0;
    m_style.name = QByteArrayLiteral("td");
    StoreRestoreStyle(false);
    ApplyStyleRule("td", m_style);
    int pos = 0;
    QByteArrayView tag;
    GetTextBeforeTag(cellText, pos, tag);
    // Clears sizes left by enclosing elements or the rule, so only the cell's own tag can set
    // them.
    m_style.width = m_style.height = 0;
    const auto [colspan, rowspan] = ParseTableAttributes(InPlaceBytes(SplitTag(tag)), m_style, false);
    const int inset = m_style.borderWidth + m_style.cellPadding;
    CRect text;
    if (m_measuring) {
        cell.colspan = colspan;
        cell.rowspan = rowspan;
        cell.contentWidth = std::max(m_style.width, 0);
        // A cell with a declared width keeps its columns out of the stretching in TableFrame.
        cell.fixed = m_style.width >= 1 ? 1 : 0;
        text = CRect(cellRect.left, cellRect.top, cellRect.left + cell.contentWidth, cellRect.top);
    } else {
        ReleasePainter();
        if (m_style.fillEffect >= 0) {
            m_drawManager.FillEffect(*m_dc, m_style.fillEffect, cellRect, m_style.bkColor, m_style.midBkColor,
                                     m_style.endBkColor, 5, 0);
        }
        if (m_style.borderStyle != 0) {
            // Dark and light trade places compared with PaintTableFrame, so a cell's edge is
            // shaded the opposite way to the table's. The line is 1 thick whatever borderWidth
            // says.
            m_drawManager.DrawFrameRect(*m_dc, cellRect, m_style.borderDark, m_style.borderLight, m_style.borderStyle, 1);
        }
        text = cellRect;
        text.DeflateRect(inset, inset);
        // With 40 available and a content height of 30, centred text starts 5 lower.
        if (m_style.vertAlign == 1) text.top += (text.Height() - cell.contentHeight) / 2;
        else if (m_style.vertAlign == 2) text.top = text.bottom - cell.contentHeight;
    }
    while (pos < cellText.size()) {
        int cellEnd = pos, table = pos;
        FindTag(cellText, cellEnd, "/td");
        FindTag(cellText, table, "table");
        // Text runs up to whichever comes first, the cell's end or a nested table.
        const int end = std::min(cellEnd, table);
        QSize size(0, 0);
        if (pos < end) {
            LayoutTextBlock(&size, InPlaceBytes(cellText, pos, end), text);
            pos = end;
        } else if (table >= cellEnd) {
            break;
        } else {
            // Starts the search behind "<table", six characters, so the opening tag itself is not
            // met again.
            int tableEnd = pos + 6;
            FindTableEnd(cellText, tableEnd);
            LayoutTable(&size, InPlaceBytes(cellText, pos, tableEnd), text);
            pos = tableEnd;
        }
        if (m_measuring) {
            // Stacked blocks share the width but add their heights: text of 80 by 20 above a table
            // of 120 by 50 makes 120 by 70.
            cell.contentWidth = std::max(cell.contentWidth, size.width());
            cell.contentHeight = Clamped((long long)cell.contentHeight + size.height());
        }
        text.top = Clamped((long long)text.top + size.height());
    }
    if (m_measuring) {
        // Declared sizes are minimums, and the inset is added on both sides: border 1 and padding
        // 4 turn a declared width of 100 with content of 80 into 110.
        cell.outerWidth = Clamped((long long)std::max(cell.contentWidth, m_style.width) + 2LL * inset);
        cell.outerHeight = Clamped((long long)std::max(cell.contentHeight, m_style.height) + 2LL * inset);
    }
    m_style.name = QByteArrayLiteral("td");
    if (StoreRestoreStyle(true)) SelectStyleFont();
}

// Widths and heights only ever grow here, and indexing by span relies on LayoutTableRow having cut
// spans to the grid.
void CRichHtmlDrawer::MeasureColumnsAndRows(_STRUCT_TABLE& T) const {
    struct Span {
        int span, row, col;
    };
    std::vector<Span> byColumns, byRows;
    for (size_t k = 0; k < T.cells.size(); ++k) {
        for (size_t l = 0; l < T.cells[k].size(); ++l) {
            const _STRUCT_CELL& c = T.cells[k][l];
            if (c.colspan >= 1) byColumns.push_back({c.colspan, int(k), int(l)});
            if (c.rowspan >= 1) byRows.push_back({c.rowspan, int(k), int(l)});
        }
    }
    // Single cells set the sizes first; spanning cells add only what they still miss.
    auto bySpan = [](const Span& a, const Span& b) { return a.span < b.span; };
    // The stable sort keeps grid order among equal spans, so the same table always gets the same
    // sizes.
    std::stable_sort(byColumns.begin(), byColumns.end(), bySpan);
    std::stable_sort(byRows.begin(), byRows.end(), bySpan);
    for (const Span& s : byColumns) {
        const _STRUCT_CELL& c = T.cells[size_t(s.row)][size_t(s.col)];
        long long sum = 0;
        for (int l = s.col; l < s.col + s.span; ++l) {
            sum += T.columnWidths[size_t(l)];
            // Done before the size test below, so the columns count as fixed even when they are
            // already wide enough.
            if (c.fixed) T.fixedColumns[size_t(l)] = 1;
        }
        if (sum >= c.outerWidth) continue;
        const int d = int(c.outerWidth - sum);
        // The remainder goes to the last column: 10 missing over 3 columns adds 3, 3 and 4.
        T.columnWidths[size_t(s.col + s.span - 1)] += d % s.span;
        for (int l = s.col; l < s.col + s.span; ++l) T.columnWidths[size_t(l)] += d / s.span;
    }
    for (const Span& s : byRows) {
        const _STRUCT_CELL& c = T.cells[size_t(s.row)][size_t(s.col)];
        long long sum = 0;
        for (int r = s.row; r < s.row + s.span; ++r) sum += T.rowHeights[size_t(r)];
        if (sum >= c.outerHeight) continue;
        const int d = int(c.outerHeight - sum);
        // For rows the remainder goes to the first one: 7 missing over 2 rows adds 4 and 3.
        T.rowHeights[size_t(s.row)] += d % s.span;
        for (int r = s.row; r < s.row + s.span; ++r) T.rowHeights[size_t(r)] += d / s.span;
    }
}

// The value has the form key:source. An unknown key or a picture that fails to load leaves the
// area as it was.
void CRichHtmlDrawer::DrawBackgroundImage(QImage& dc, int x, int y, int width, int height, const QByteArray& value) {
    // Five characters is "file:" with nothing after it, so anything this short names no picture.
    if (value.size() <= 5) return;
    // Only the first colon separates, so "file:C:/a.png" keeps "C:/a.png" as its source.
    const int colon = int(value.indexOf(':'));
    if (colon < 0) return;
    const QByteArray key = value.left(colon).trimmed();
    const QByteArray source = value.mid(colon + 1).trimmed();
    QImage picture;
    if (key == "idres") picture = LoadBitmapResource(std::atoi(source.constData()), dc.devicePixelRatio());
    else if (key == "file") picture = LoadBitmapFile(source);
    if (picture.isNull()) return;
    QSize tile;
    m_drawManager.GetBitmapSize(picture, &tile);
    m_drawManager.TileBlt(dc, x, y, width, height, picture, 0, 0, tile.width(), tile.height());
}
