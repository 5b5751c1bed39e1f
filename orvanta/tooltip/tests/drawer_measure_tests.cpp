// Measured sizes: known texts in known fonts measure as the layout rules say.
#include "drawer_fixture.h"

namespace {

using drawertest::FactsOf;
using drawertest::Measure;

// The expected size is a function, so it is worked out from the font metrics when its case is
// checked. Lambdas that capture by reference rely on locals that outlive the loop.
struct SizeCase {
    QByteArray markup;
    std::function<QSize()> expected;
};

TEST(MeasureText, LinesRunsTabsAndRules) {
    const auto body = FactsOf("Verdana", 13);
    const int h = body.height;
    // A text measures its widest line plus 1 by the sum of its line heights plus 1, so
    // "ab<br>abcdef" is the width of "abcdef" + 1 by 2h + 1. Empty markup is 0 x 0, while tags
    // that place nothing give 1 x 1. Tab stops lie 32 pixels apart: "ab" moves on to 32, and <t=2>
    // from the start reaches 64. A rule of size 4 takes 12 pixels of height, and one without a
    // size takes 9.
    const SizeCase cases[] = {
        {"", [] { return QSize(0, 0); }},
        {"<b></b>", [] { return QSize(1, 1); }},                // places nothing
        {"<p><color=red></p>", [] { return QSize(1, 1); }},      // names not in the tag table
        {"Hello", [&] { return QSize(body.widthOf("Hello") + 1, h + 1); }},
        {"<p>Hello</p><UNKNOWN>", [&] { return QSize(body.widthOf("Hello") + 1, h + 1); }},
        {"<br>", [&] { return QSize(1, h + 1); }},
        {"ab<br>abcdef", [&] { return QSize(body.widthOf("abcdef") + 1, 2 * h + 1); }},
        {"ab\r\nabcdef", [&] { return QSize(body.widthOf("abcdef") + 1, 2 * h + 1); }},
        {"x<br=3>y", [&] { return QSize(body.widthOf("x") + 1, 4 * h + 1); }},
        {"x<br 3>y", [&] { return QSize(body.widthOf("x") + 1, 2 * h + 1); }},  // the digit after a blank is lost
        {"x</br>y", [&] { return QSize(body.widthOf("x") + 1, 2 * h + 1); }},
        {"ab<t>c", [&] { return QSize(32 + body.widthOf("c") + 1, h + 1); }},
        {"<t>c", [&] { return QSize(32 + body.widthOf("c") + 1, h + 1); }},      // on a stop: a full 32 pixels
        {"ab\tc", [&] { return QSize(32 + body.widthOf("c") + 1, h + 1); }},
        {"<t=2>c", [&] { return QSize(64 + body.widthOf("c") + 1, h + 1); }},
        {"WWWWWWWWWWWWWWW<br><hr>", [&] { const int w = body.widthOf("WWWWWWWWWWWWWWW"); return QSize(w + 2, h + 9 + 1); }},
        {"<hr size=4 width=50>", [&] { return QSize(51, 12 + 1); }},
        {"a&nbsp;b", [&] { return QSize(body.widthOf("a b") + 1, h + 1); }},
    };
    CRichHtmlDrawer drawer;
    // The same drawer measures all cases in turn, so anything left over from one markup would show
    // as a wrong size in the next.
    for (const SizeCase& c : cases) EXPECT_EQ(Measure(drawer, c.markup), c.expected()) << c.markup.constData();
}

TEST(MeasureText, FontsFollowTheStyle) {
    // Sizes end up as cell heights in pixels: 12pt at 96 dots per inch is 12 * 96 / 72 = 16, and
    // 150% of the body gives 20. The <b> tag and style=b are different weights, 800 and 700, so
    // they must not be merged into one case.
    const SizeCase cases[] = {
        {"<font size=3>Zone</font>", [] { const auto f = FactsOf("Verdana", 12); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<font size=12pt>Zone</font>", [] { const auto f = FactsOf("Verdana", 16); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<b>Zone</b>", [] { const auto f = FactsOf("Verdana", 13, 800); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<font style=b>Zone</font>", [] { const auto f = FactsOf("Verdana", 13, 700); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<font face=Arial size=20px>Zone</font>", [] { const auto f = FactsOf("arial", 20); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<h1>Zone</h1>", [] { const auto f = FactsOf("verdana", 18, 700); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<pre>Zone</pre>", [] { const auto f = FactsOf("courier", 12); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<font size=150%>Zone</font>", [] { const auto f = FactsOf("Verdana", 20); return QSize(f.widthOf("Zone") + 1, f.height + 1); }},
        {"<span class=cpp-comment>Zone</span>", [] { QFont it = FactsOf("Verdana", 13).font; it.setItalic(true);
             // Width and height are taken again from the italic font, because the facts returned
             // by FactsOf belong to the upright one.
             return QSize(QFontMetrics(it).horizontalAdvance("Zone") + 1, QFontMetrics(it).height() + 1); }},
    };
    CRichHtmlDrawer drawer;
    for (const SizeCase& c : cases) EXPECT_EQ(Measure(drawer, c.markup), c.expected()) << c.markup.constData();
    // A text with no tag at all is drawn in the body style.
    EXPECT_EQ(FactsOf("Verdana", 13).height, 13);
}

TEST(MeasureText, TransformsApplyToRunsButNotStrings) {
    CRichHtmlDrawer drawer;
    // The rule names just the transform. The expected font below is still 12 pixels at weight 700,
    // so h5 has to keep its size and weight.
    drawer.SetStyleRule("h5", "text-transform:uppercase");
    const auto f = FactsOf("Verdana", 12, 700);
    EXPECT_EQ(Measure(drawer, "<h5>zone</h5>").width(), f.widthOf("ZONE") + 1);
    const auto b = FactsOf("Verdana", 13);
    // 10pt is 13.3 pixels at 96 dots per inch, which gives the 13-pixel cell that b is made with.
    drawer.SetStyleRule("body", "font-size:10pt; text-transform:capitalize");
    // Capitalizing also lowers the remaining letters, so "DOOR" is measured as "Door".
    EXPECT_EQ(Measure(drawer, "front DOOR").width(), b.widthOf("Front Door") + 1);
    // The body rule is still in force, yet the string is measured with its own small letters. Its
    // line feed is part of the measured run and does not start a new line.
    EXPECT_EQ(Measure(drawer, "<string idres=7>").width(), b.widthOf("first\nsecond") + 1);
}

TEST(MeasureBreaks, MaximumWidthBreaksAtBreakCharacters) {
    CRichHtmlDrawer drawer;
    const auto body = FactsOf("Verdana", 13);
    // Wide enough for two words and the blank after them, but not for a third, so the four words
    // need two lines.
    const int W = body.widthOf("alpha beta ") + 2;
    drawer.SetMaxWidth(W);
    const QSize size = Measure(drawer, "alpha beta alpha beta");
    EXPECT_EQ(size.height(), 2 * body.height + 1);
    // The measured width includes the extra pixel at the end, so it may exceed the maximum by 1.
    EXPECT_LE(size.width(), W + 1);
    // The flag marks a line that ended because of the maximum width; the last line ended with the
    // text.
    EXPECT_EQ(drawer.GetLines()[0].wrapped, 1);
    EXPECT_EQ(drawer.GetLines()[1].wrapped, 0);

    // A word wider than an empty line is split inside the word.
    drawer.SetMaxWidth(body.widthOf("abc"));
    EXPECT_EQ(Measure(drawer, "abcdefghi").height(), 3 * body.height + 1);
    // Without a maximum width nothing is broken.
    drawer.SetMaxWidth(0);
    EXPECT_EQ(Measure(drawer, "alpha beta gamma delta").height(), body.height + 1);
}

TEST(MeasureBreaks, GetLineBreakChoosesTheLastFittingBreak) {
    CRichHtmlDrawer drawer;
    Measure(drawer, "x");  // leaves the body font selected
    const auto body = FactsOf("Verdana", 13);
    // GetLineBreak changes two of its arguments: run goes in as the whole text and comes back as
    // the rest, and left goes in as the room on the line and comes back as the width of the
    // returned part.
    struct Case {
        QByteArray run;
        int lineWidth, left;
        QByteArray part, rest;
    };
    const int full = 1000;
    // A blank at the break is dropped from both halves, while a hyphen or comma stays with the
    // first. An empty part means that nothing fits here and the run has to move to the next line.
    // When left equals lineWidth the line is still empty, so the word is split instead, with at
    // least one character taken so that the layout moves on.
    const Case cases[] = {
        {"alpha beta gamma", full, body.widthOf("alpha beta") + 1, "alpha beta", "gamma"},
        {"alpha-beta", full, body.widthOf("alpha-") + 1, "alpha-", "beta"},
        {"alpha, beta", full, body.widthOf("alpha,") + 1, "alpha,", "beta"},
        {"alpha beta", full, body.widthOf("alp"), "", "alpha beta"},                  // not on an empty line
        {"alpha beta", body.widthOf("alp"), body.widthOf("alp"), "alp", "ha beta"},   // an empty line splits the word
        {"alpha beta", 2, 2, "a", "lpha beta"},                                      // at least one character
        {" alpha", full, 3, "", " alpha"},                                           // a blank at the start never counts
    };
    for (const Case& c : cases) {
        // Copies, because the call overwrites both and the messages below still need the original
        // case.
        QByteArray run = c.run;
        int left = c.left;
        EXPECT_EQ(drawer.GetLineBreak(run, c.lineWidth, left), c.part) << c.run.constData() << " " << c.left;
        EXPECT_EQ(run, c.rest) << c.run.constData();
        // An empty part has to report width 0, not the room that was passed in.
        EXPECT_EQ(left, c.part.isEmpty() ? 0 : body.widthOf(c.part)) << c.run.constData();
    }
}

TEST(MeasureTables, ColumnsRowsAndSpans) {
    CRichHtmlDrawer drawer;
    const auto body = FactsOf("Verdana", 13);
    // Two cells in one column with outer widths 40 and 60.
    Measure(drawer, "<table><tr><td width=36>a</td></tr><tr><td width=56>b</td></tr></table>");
    // Padding of 2 on each side turns 36 and 56 into 40 and 60, and the wider cell sets the
    // column.
    EXPECT_EQ(drawer.GetTables()[0].columnWidths, std::vector<int>({60}));
    // A colspan of outer width 100 over columns of 30 and 40.
    Measure(drawer, "<table><tr><td width=26>a</td><td width=36>b</td></tr><tr><td colspan=2 width=96>c</td></tr></table>");
    // The columns start at 30 and 40. The spanning cell needs 100, so the missing 30 is shared out
    // as 15 and 15.
    EXPECT_EQ(drawer.GetTables()[0].columnWidths, std::vector<int>({45, 55}));
    EXPECT_EQ(drawer.GetTables()[0].fixedColumns, std::vector<int>({1, 1}));
    // A rowspan of outer height 50 over rows of 20 and 21.
    Measure(drawer, "<table><tr><td rowspan=2 height=46>a</td><td height=16>b</td></tr><tr><td height=17>c</td></tr></table>");
    // The rows start at 20 and 21, which is 9 short of 50. The first row gets 5 and the second 4.
    EXPECT_EQ(drawer.GetTables()[0].rowHeights, std::vector<int>({25, 25}));
    // The place in the second row that is covered by the rowspan stays in the grid, marked with
    // -1.
    EXPECT_EQ(drawer.GetTables()[0].cells[1][0].colspan, -1);
    // The icon tip: an image and a text, default padding 2, spacing 0, 1 pixel between the columns.
    drawer.SetImageList(QImage(QSize(40, 20), QImage::Format_RGB32), 20, 20, 2, 0xFFFFFF);
    const QSize tip = Measure(drawer, "<table><tr><td><ilst index=0></td><td>Text</td></tr></table>");
    EXPECT_EQ(drawer.GetTables()[0].columnWidths, std::vector<int>({24, body.widthOf("Text") + 4}));
    // The picture's cell is 20 + 4 = 24 high and the text's 13 + 4 = 17, so the picture decides
    // the row; the last 1 is the extra pixel of any measured size.
    EXPECT_EQ(tip, QSize(1 + 24 + body.widthOf("Text") + 4 + 1, std::max(24, body.height + 4) + 1));
}

TEST(MeasureTables, BordersGrowTheTable) {
    CRichHtmlDrawer drawer;
    const QByteArray cells = "<tr><td>a</td><td>b</td></tr></table>";
    // The frame adds to the columns and rows, whose cells carry their own 1-pixel frames.
    auto columnsAndRows = [&] {
        const _STRUCT_TABLE& t = drawer.GetTables()[0];
        return QSize(1 + t.columnWidths[0] + t.columnWidths[1], t.rowHeights[0]);
    };
    const QSize plain = Measure(drawer, "<table>" + cells);
    const QSize plainGrid = columnsAndRows();
    EXPECT_EQ(plain, plainGrid + QSize(1, 1));
    const QSize framed = Measure(drawer, "<table border=1>" + cells);
    const QSize framedGrid = columnsAndRows();
    // The frame takes one pixel on each side, hence 2, plus the extra pixel at the end.
    EXPECT_EQ(framed, framedGrid + QSize(2 + 1, 2 + 1));
    // Two columns widen by 2 each and the single row grows by 2, which gives (4, 2).
    EXPECT_EQ(framedGrid, plainGrid + QSize(4, 2));  // each cell 2 wider and higher
    const QSize doubled = Measure(drawer, "<table border=1 borderstyle=double>" + cells);
    // A double border takes 3 pixels on each side.
    EXPECT_EQ(doubled, columnsAndRows() + QSize(6 + 1, 6 + 1));
    // Spacing also applies at the outer edges: two columns have three gaps, 3 * 3 = 9, and one row
    // has two, 2 * 3 = 6.
    EXPECT_EQ(Measure(drawer, "<table cellspacing=3>" + cells), plain + QSize(9, 6));
    // A table inside a cell is measured into the cell.
    const QSize inner = Measure(drawer, "<table><tr><td>x</td></tr></table>");
    const QSize outer = Measure(drawer, "<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>tail");
    EXPECT_EQ(drawer.GetTables().size(), 2u);
    // The outer table comes first in the list. Its column holds the inner table without the extra
    // pixel at the end, plus 2 pixels of padding on both sides.
    EXPECT_EQ(drawer.GetTables()[0].columnWidths[0], inner.width() - 1 + 4);
    EXPECT_GT(outer.height(), inner.height() + 4);
}

TEST(MeasureTables, SpansStayInsideTheGrid) {
    // Spans past the last row or column, a rowspan that pushes later cells aside, spans of 0,
    // nested tables, missing end tags, a cell without a row and an empty table. The checks after
    // the loop pick cases 0 and 6 by index, so new ones belong at the end.
    const QByteArray cases[] = {
        "<table><tr><td rowspan=9999>a</td><td>b</td></tr><tr><td>c</td></tr></table>",
        "<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
        "<table><tr><td colspan=0>a</td><td colspan=99999999>b</td></tr></table>",
        "<table><tr><td>a<table><tr><td>1</td><td>2</td><td>3</td></tr></table></td><td>b</td></tr></table>",
        "<table><tr><td>a</td><tr><td>b</td></table>",
        "<table><td>a</td></table>",
        "<table></table>after",
    };
    for (const QByteArray& markup : cases) {
        CRichHtmlDrawer drawer;
        // Drawing as well as measuring sends the drawing code through these grids too.
        const QImage image = drawertest::Render(drawer, markup);
        for (const _STRUCT_TABLE& t : drawer.GetTables()) {
            for (size_t r = 0; r < t.cells.size(); ++r) {
                for (size_t c = 0; c < t.cells[r].size(); ++c) {
                    // A span may end at the last column but not pass it: in a grid of three
                    // columns, a cell in column 1 may span at most 2. Covered places marked with
                    // -1 pass as well.
                    EXPECT_LE(int(c) + t.cells[r][c].colspan, int(t.columnWidths.size())) << markup.constData();
                    EXPECT_LE(int(r) + t.cells[r][c].rowspan, int(t.rowHeights.size())) << markup.constData();
                }
            }
        }
        EXPECT_FALSE(image.isNull()) << markup.constData();
    }
    CRichHtmlDrawer drawer;
    Measure(drawer, cases[0]);
    // The 9999 is cut down to the two rows that the table really has.
    EXPECT_EQ(drawer.GetTables()[0].cells[0][0].rowspan, 2);
    // Text after an empty table is laid out.
    EXPECT_EQ(Measure(drawer, cases[6]).width(), FactsOf("Verdana", 13).widthOf("after") + 1);
}

}  // namespace
