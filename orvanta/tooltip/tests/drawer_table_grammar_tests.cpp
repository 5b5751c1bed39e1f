// Table markup: finding tables, rows and cells, counting the grid, and the attributes.
#include "drawer_fixture.h"

namespace {

// FindTag moves the position as well as answering: to the "<" of the tag it finds, or to the end
// of the text when there is none. "<<table" has 7 characters, so the failed search ends at 7.
TEST(TableGrammar, FindTagSkipsEscapedLessThan) {
    // In "<<table><table>" the first 8 characters are literal text, so the tag found is the one at
    // 8.
    const std::tuple<QByteArray, const char*, bool, int> cases[] = {
        {"<table>", "table", true, 0},
        {"ab<tr>", "tr", true, 2},
        {"<<table><table>", "table", true, 8},  // "<<" is an escaped "<"
        {"<<table", "table", false, 7},
        {"x</td>", "/td", true, 1},
        {"<tdx>", "td", true, 0},  // only the beginning of the name is compared
    };
    for (const auto& [text, name, found, pos] : cases) {
        int p = 0;
        EXPECT_EQ(CRichHtmlDrawer::FindTag(text, p, name), found) << text.constData();
        EXPECT_EQ(p, pos) << text.constData();
    }
}

// Each search goes forward from the element's own opening tag and stops on the "<" of the closing
// tag that belongs to it, passing over a complete table inside.
TEST(TableGrammar, EndsOfTablesRowsAndCellsSkipNestedTables) {
    const QByteArray text = "<table><tr><td>a<table><tr><td>b</td></tr></table>c</td><td>d</td></tr></table>tail";
    // Position 6 is the ">" of the outer "<table>", past its name, so the outer tag is not met
    // again as a nested one. Rows and cells are searched from the "<" of their own tag.
    int pos = 6;
    CRichHtmlDrawer::FindTableEnd(text, pos);
    // The word "tail" makes the expected place unique: the inner "</table>" is followed by "c".
    // The row and cell checks use the text after the closing tag in the same way.
    EXPECT_EQ(pos, text.indexOf("</table>tail"));
    int row = int(text.indexOf("<tr"));
    CRichHtmlDrawer::FindRowEnd(text, row);
    EXPECT_EQ(row, text.indexOf("</tr></table>tail"));
    int cell = int(text.indexOf("<td"));
    CRichHtmlDrawer::FindCellEnd(text, cell);
    EXPECT_EQ(cell, text.indexOf("</td><td>d"));

    // Without their closing tags they run to the end.
    const QByteArray open = "<table><tr><td>x";
    // In this text "<tr" begins at 7 and "<td" at 11, the same kind of starting points as above.
    int p = 6, r = 7, c = 11;
    EXPECT_EQ(CRichHtmlDrawer::FindTableEnd(open, p), open.size());
    EXPECT_EQ(CRichHtmlDrawer::FindRowEnd(open, r), open.size());
    EXPECT_EQ(CRichHtmlDrawer::FindCellEnd(open, c), open.size());
    // An empty table ends at its own closing tag.
    const QByteArray empty = "<table></table>after";
    int e = 6;
    // 7 is the "<" of "</table>", so the text after the table is left out.
    EXPECT_EQ(CRichHtmlDrawer::FindTableEnd(empty, e), 7);
}

TEST(TableGrammar, CountsColumnsAndRows) {
    // The pairs are columns, then rows. A row's columns are the sum of its colspans and the widest
    // row counts: 2 + 2 + 1 = 5 in the first case. A row without cells still counts as a row, a
    // colspan of 0 counts as 1, and the column count stops at 256 however large the colspan is.
    const std::pair<QByteArray, std::pair<int, int>> cases[] = {
        {"<table><tr><td colspan=2>a</td><td colspan=2>b</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>"
         "<tr><td>f</td></tr>",
         {5, 3}},
        {"<table><tr><td>a<table><tr><td>1</td><td>2</td><td>3</td></tr><tr><td>4</td></tr></table></td>"
         "<td>b</td></tr>",
         {2, 1}},  // the nested table's rows and cells are its own
        {"<table>", {0, 0}},
        {"<table><tr></tr>", {0, 1}},
        {"<table><tr><td colspan=0>a</td></tr>", {1, 1}},
        {"<table><tr><td colspan=100000>a</td><td>b</td></tr>", {256, 1}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CRichHtmlDrawer::CountTableCells(text), expected) << text.constData();
}

TEST(TableGrammar, AttributesChangeTheStyle) {
    CRichHtmlDrawer drawer;
    struct Case {
        const char* attributes;
        bool table;
        std::pair<int, int> spans;
        std::function<bool(const _STRUCT_CHANGESTYLE&)> check;
    };
    // Attributes work in the order they are written: "border=3 borderstyle=dashed" ends with width
    // 1, because the style sets the width again, and a later border=0 takes the double style away.
    // Padding, spacing and the background picture are read for a table and ignored for a cell, and
    // border=3 gives a cell a width of 1. Spans below 1 become 1, and a width in percent leaves
    // the pixel width at 0.
    const Case cases[] = {
        {"border=3 borderstyle=dashed", true, {1, 1}, [](auto& s) { return s.borderWidth == 1 && s.borderStyle == 2; }},
        {"border=3", true, {1, 1}, [](auto& s) { return s.borderWidth == 3 && s.borderStyle == 1; }},
        {"border=3", false, {1, 1}, [](auto& s) { return s.borderWidth == 1 && s.borderStyle == 1; }},
        {"borderstyle=double border=0", true, {1, 1}, [](auto& s) { return s.borderWidth == 0 && s.borderStyle == 0; }},
        {"cellpadding=7 cellspacing=2", true, {1, 1}, [](auto& s) { return s.cellPadding == 7 && s.cellSpacing == 2; }},
        {"cellpadding=7 cellspacing=2", false, {1, 1}, [](auto& s) { return s.cellPadding == 2 && s.cellSpacing == 0; }},
        {"colspan=2 rowspan=3", false, {2, 3}, [](auto&) { return true; }},
        {"colspan=0 rowspan=-4", false, {1, 1}, [](auto&) { return true; }},
        {"bgcolor=red", false, {1, 1}, [](auto& s) { return s.fillEffect == 0 && s.bkColor == RGB(255, 0, 0); }},
        {"bgeffect=hgradient bgcolor=red bgendcolor=blue", false, {1, 1},
         [](auto& s) { return s.fillEffect == 1 && s.endBkColor == RGB(0, 0, 255); }},
        {"bordercolorlight=white bordercolordark=gray", false, {1, 1},
         [](auto& s) { return s.borderLight == 0xFFFFFF && s.borderDark == 0x808080; }},
        {"align=center valign=vcenter", true, {1, 1}, [](auto& s) { return s.horzAlign == 1 && s.vertAlign == 1; }},
        {"width=50% height=20", false, {1, 1}, [](auto& s) { return s.width == 0 && s.height == 20; }},
        {"width=120px", false, {1, 1}, [](auto& s) { return s.width == 120; }},
        {"background=idres:9002", true, {1, 1}, [](auto& s) { return s.bkImage == "idres:9002"; }},
        {"background=idres:9002", false, {1, 1}, [](auto& s) { return s.bkImage.isEmpty(); }},
    };
    for (const Case& c : cases) {
        _STRUCT_CHANGESTYLE style;
        // The result is the colspan and the rowspan; everything else goes into the style. Cases
        // that are about spans alone therefore have a check that is true for any style.
        EXPECT_EQ(drawer.ParseTableAttributes(c.attributes, style, c.table), c.spans) << c.attributes;
        EXPECT_TRUE(c.check(style)) << c.attributes << (c.table ? " (table)" : " (cell)");
    }
}

}  // namespace
