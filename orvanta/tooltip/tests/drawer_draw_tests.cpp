// Offscreen drawing: tables with spans and borders, alignment, rules, pictures and right to
// left text, probed pixel by pixel; each picture is saved for a person to look at.
#include "drawer_fixture.h"

namespace {

using drawertest::CountPixels;
using drawertest::FactsOf;
using drawertest::IsDark;
using drawertest::IsWhite;
using drawertest::Near;
using drawertest::Render;

bool Is(QRgb p, QRgb q) { return Near(p, q, 8); }

// Whether any of the pixels of column x (or x - 1) from top to bottom has the colour.
bool ColumnHas(const QImage& image, int x, int top, int bottom, QRgb color) {
    for (int y = top; y < bottom; ++y) {
        if (Is(image.pixel(x, y), color) || (x > 0 && Is(image.pixel(x - 1, y), color))) return true;
    }
    return false;
}

TEST(DrawTables, SpansFillsAndFrames) {
    CRichHtmlDrawer drawer;
    const QByteArray markup =
        "<table border=1 bordercolorlight=#00ff00 bordercolordark=#ff0000 cellspacing=2>"
        "<tr><td colspan=2 bgcolor=yellow>Header</td></tr>"
        "<tr><td bgcolor=#00ffff width=40>a</td><td rowspan=2 bgcolor=#ff00ff width=50>b</td></tr>"
        "<tr><td bgcolor=blue width=40>c</td></tr></table>";
    const int m = 10;
    QSize size;
    const QImage image = Render(drawer, markup, m, &size);
    drawertest::SavePicture(image, "table_spans");
    const _STRUCT_TABLE& t = drawer.GetTables()[0];
    ASSERT_EQ(t.columnWidths.size(), 2u);
    ASSERT_EQ(t.rowHeights.size(), 3u);
    const int s = 2;
    const QRgb green = qRgb(0, 255, 0), red = qRgb(255, 0, 0);

    // The table's raised frame: light on the left and top, dark on the right and bottom.
    const CRect frame(m, m, m + size.width() - 1, m + size.height() - 1);
    EXPECT_TRUE(Is(image.pixel(frame.left, frame.top + 5), green));
    EXPECT_TRUE(Is(image.pixel(frame.left + 5, frame.top), green));
    EXPECT_TRUE(ColumnHas(image, frame.right, frame.top + 5, frame.top + 6, red));

    const int left0 = frame.left + 1 + s;
    const int left1 = left0 + t.columnWidths[0] + s + 1;
    const int top0 = frame.top + 1 + s;
    const int top1 = top0 + t.rowHeights[0] + s + 1;
    const int top2 = top1 + t.rowHeights[1] + s + 1;
    const int right1 = left1 + t.columnWidths[1];
    // The header spans both columns: its fill reaches the right column's right edge.
    EXPECT_TRUE(Is(image.pixel(right1 - 3, top0 + 3), qRgb(255, 255, 0)));
    // The right cell spans two rows: its fill reaches the bottom of the third row.
    const int bottom2 = top2 + t.rowHeights[2];
    EXPECT_TRUE(Is(image.pixel(left1 + 3, bottom2 - 3), qRgb(255, 0, 255)));
    EXPECT_TRUE(Is(image.pixel(left0 + 3, bottom2 - 3), qRgb(0, 0, 255)));
    EXPECT_TRUE(Is(image.pixel(left0 + 3, top1 + t.rowHeights[1] - 3), qRgb(0, 255, 255)));
    // Cells have a sunken 1-pixel frame: dark on the left and top.
    EXPECT_TRUE(Is(image.pixel(left0, top1 + 5), red));
    EXPECT_TRUE(Is(image.pixel(left0 + 5, top1), red));
    // Neighbouring cells stand s + 1 pixels apart, on the table's background.
    EXPECT_TRUE(IsWhite(image.pixel(left1 - 2, top1 + 5)));
    // The cell text is drawn inside its cell, after border and padding.
    const QRect textBox = drawertest::BoundingBox(image.copy(left0, top1, t.columnWidths[0], t.rowHeights[1]), IsDark);
    EXPECT_GE(textBox.left(), 1 + 2);
}

TEST(DrawTables, FreeColumnsShareTheExtraWidthAndFixedTablesAlign) {
    CRichHtmlDrawer drawer;
    const QByteArray free = "<table border=1><tr><td>a</td><td>b</td></tr></table>";
    QSize size = drawertest::Measure(drawer, free);
    const int before0 = drawer.GetTables()[0].columnWidths[0], before1 = drawer.GetTables()[0].columnWidths[1];
    QImage image = drawertest::MakeImage(size.width() + 41, size.height());
    drawer.DrawMeasuredMarkup(image, CRect(0, 0, size.width() + 41, size.height()));
    const std::vector<int> widths = drawer.GetTables()[0].columnWidths;
    EXPECT_EQ(widths[0] + widths[1], before0 + before1 + 42);  // 41 more plus the measured final pixel
    EXPECT_EQ(widths[1] - before1, widths[0] - before0);       // shared evenly

    struct Case {
        const char* align;
        int expectedLeft;  // of the frame, in a 300-pixel area
    };
    for (const char* align : {"left", "center", "right"}) {
        const QByteArray fixed = QByteArray("<table border=1 align=") + align + "><tr><td width=50>a</td></tr></table>";
        size = drawertest::Measure(drawer, fixed);
        image = drawertest::MakeImage(300, size.height());
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, 300, size.height()));
        drawertest::SavePicture(image, QString("table_align_%1").arg(align));
        const int width = size.width() - 1;
        const int expected = QByteArray(align) == "left" ? 0 : QByteArray(align) == "center" ? (300 - width) / 2 : 300 - width;
        const QRect box = drawertest::BoundingBox(image, [](QRgb p) { return !IsWhite(p); });
        EXPECT_EQ(box.left(), expected) << align;
    }
}

TEST(DrawText, AlignmentPlacesLinesByTheirWidth) {
    CRichHtmlDrawer drawer;
    const auto body = FactsOf("Verdana", 13);
    for (const char* tag : {"left", "center", "right"}) {
        const QByteArray markup = QByteArray("<") + tag + ">IIII</" + tag + ">";
        const QSize size = drawertest::Measure(drawer, markup);
        QImage image = drawertest::MakeImage(200, size.height());
        drawer.DrawMeasuredMarkup(image, CRect(0, 0, 200, size.height()));
        const QRect box = drawertest::BoundingBox(image, IsDark);
        const int w = body.widthOf("IIII");
        const int start = QByteArray(tag) == "left" ? 0 : QByteArray(tag) == "center" ? (200 - w) / 2 : 200 - w;
        EXPECT_GE(box.left(), start) << tag;
        EXPECT_LE(box.right(), start + w) << tag;
    }
}

TEST(DrawText, JustifiedLinesEndFlushButTheirLastLineDoesNot) {
    CRichHtmlDrawer drawer;
    const auto body = FactsOf("Verdana", 13);
    const int W = body.widthOf("mmm nnn ooo") + 6;
    drawer.SetMaxWidth(W);
    const QSize size = drawertest::Measure(drawer, "<justify>mmm nn oo mmm nnn ooo pp</justify>");
    QImage image = drawertest::MakeImage(W, size.height());
    drawer.DrawMeasuredMarkup(image, CRect(0, 0, W, size.height()));
    drawertest::SavePicture(image, "justify");
    const int h = body.height;
    const QRect first = drawertest::BoundingBox(image.copy(0, 0, W, h), IsDark);
    const QRect last = drawertest::BoundingBox(image.copy(0, size.height() - 1 - h, W, h), IsDark);
    EXPECT_GE(first.right(), W - 3);
    EXPECT_LT(last.right(), W / 2);
}

TEST(DrawText, RulesOverlinesAndBackgrounds) {
    CRichHtmlDrawer drawer;
    QSize size;
    QImage image = Render(drawer, "WWWWWWWW<br><hr color=red size=3>", 0, &size);
    drawertest::SavePicture(image, "rule");
    const int h = FactsOf("Verdana", 13).height;
    const int mid = h + (3 + 8) / 2;
    // 100 % of the drawing area, 3 pixels thick, in the middle of its line.
    const int red = CountPixels(image, QRect(0, mid - 2, size.width(), 5), [](QRgb p) { return Is(p, qRgb(255, 0, 0)); });
    EXPECT_GE(red, 3 * (size.width() - 1));
    EXPECT_LE(red, 3 * size.width());

    for (const auto& [markup, thickness] : {std::pair<QByteArray, int>{"<font style=o>Zone</font>", 1},
                                           std::pair<QByteArray, int>{"<font style=ob>Zone</font>", 2}}) {
        image = Render(drawer, markup, 0, &size);
        const int full = size.width() - 1;
        for (int row = 0; row < 3; ++row) {
            const int dark = CountPixels(image, QRect(0, row, full, 1), IsDark);
            EXPECT_EQ(dark == full, row < thickness) << markup.constData() << " row " << row;
        }
    }
    image = Render(drawer, "<font bkgnd=yellow>Zone</font>", 0, &size);
    EXPECT_GT(CountPixels(image, image.rect(), [](QRgb p) { return Is(p, qRgb(255, 255, 0)); }),
              (size.width() - 1) * (size.height() - 1) / 2);
}

TEST(DrawText, PiecesOnACommonBaseline) {
    CRichHtmlDrawer drawer;
    const QImage image = Render(drawer, "<font size=14px>H</font><font size=40px>H</font><bottom><font size=14px>H</font></bottom>");
    drawertest::SavePicture(image, "baseline");
    const int small = FactsOf("Verdana", 14).widthOf("H");
    const int big = FactsOf("Verdana", 40).widthOf("H");
    const QRect a = drawertest::BoundingBox(image.copy(0, 0, small, image.height()), IsDark);
    const QRect b = drawertest::BoundingBox(image.copy(small, 0, big, image.height()), IsDark);
    const QRect c = drawertest::BoundingBox(image.copy(small + big, 0, small, image.height()), IsDark);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1);  // baseline alignment
    EXPECT_GT(c.bottom(), b.bottom() + 1);   // "bottom": the baseline on the line's lower edge
}

TEST(DrawPictures, SourcesAndCells) {
    CRichHtmlDrawer drawer;
    QImage handle(10, 10, QImage::Format_RGB32);
    handle.fill(qRgb(0, 0, 0));
    drawer.SetHandleImage(5, handle);
    struct Case {
        QByteArray markup;
        QSize size;  // measured, without the final pixel
        QRgb color;  // at the centre
    };
    const Case cases[] = {
        {"<bmp idres=9001>", {60, 20}, qRgb(0, 255, 0)},
        {"<bmp idres=9001 width=50%>", {30, 20}, qRgb(0, 255, 0)},
        {"<ilst idres=9001 index=2>", {20, 20}, qRgb(0, 0, 255)},
        {"<ilst idres=9001 cx=30 cy=20 index=1>", {30, 20}, qRgb(0, 0, 255)},
        {"<ilst idres=9001 index=1 width=200% height=50%>", {40, 10}, qRgb(0, 255, 0)},
        {"<bmp handle=5>", {10, 10}, qRgb(0, 0, 0)},
        {"<bmp file=\"" + QByteArray(SRCDIR) + "/res/tile8x8.png\">", {8, 8}, qRgb(255, 255, 0)},
    };
    for (const Case& c : cases) {
        QSize size;
        const QImage image = Render(drawer, c.markup, 0, &size);
        EXPECT_EQ(size, c.size + QSize(1, 1)) << c.markup.constData();
        EXPECT_TRUE(Is(image.pixel(c.size.width() / 2, c.size.height() / 2), c.color)) << c.markup.constData();
    }
    // What cannot be obtained draws nothing and takes no room.
    for (const QByteArray markup : {"<ilst idres=9001 index=3>", "<ilst idres=9001 cx=30 index=1>", "<bmp idres=4242>", "<bmp handle=6>",
                                    "<bmp iddll=1 srcdll=libc.so.6>", "<icon iddll=2 srcdll=/lib/x.so>",
                                    "<ilst index=0>", "<bmp>", "<bmp file=/nonexistent.png>"}) {
        EXPECT_EQ(drawertest::Measure(drawer, markup), QSize(1, 1)) << markup.constData();
    }
}

TEST(DrawPictures, ImageListCellsWithTheirMaskColour) {
    CRichHtmlDrawer drawer;
    QImage strip(60, 20, QImage::Format_RGB32);
    strip.fill(qRgb(255, 255, 255));
    for (int x = 20; x < 40; ++x) {
        for (int y = 5; y < 15; ++y) strip.setPixel(x, y, qRgb(200, 0, 0));
    }
    drawer.SetImageList(strip, 20, 20, 2, 0xFFFFFF);
    EXPECT_EQ(drawer.GetImageListCount(), 3);
    QImage image = drawertest::MakeImage(30, 30, qRgb(0, 0, 255));
    QSize size = drawertest::Measure(drawer, "<ilst index=1>");
    EXPECT_EQ(size, QSize(21, 21));
    drawer.DrawMeasuredMarkup(image, CRect(0, 0, 30, 30));
    drawertest::SavePicture(image, "image_list_cell");
    EXPECT_TRUE(Is(image.pixel(10, 10), qRgb(200, 0, 0)));
    EXPECT_TRUE(Is(image.pixel(10, 2), qRgb(0, 0, 255)));  // white is transparent
    EXPECT_EQ(drawertest::Measure(drawer, "<ilst index=3>"), QSize(1, 1));
    // A second list replaces the first.
    drawer.SetImageList(QImage(QSize(20, 20), QImage::Format_RGB32), 20, 20, 1, 0xFFFFFF);
    EXPECT_EQ(drawer.GetImageListCount(), 1);
    drawer.SetImageList(QImage(), 20, 20, 1, 0xFFFFFF);
    EXPECT_EQ(drawer.GetImageListCount(), 0);
}

TEST(DrawRightToLeft, LatinPiecesReadAsWrittenHebrewLettersReverse) {
    // Pieces without a Hebrew letter (English words, Latin names) are drawn as they stand, as
    // left to right, blanks and all.
    CRichHtmlDrawer ltr;
    CRichHtmlDrawer rtl;
    rtl.SetRightToLeft(true);
    for (const QByteArray& text : {QByteArray("- MMMM"), QByteArray("abc"), QByteArray("Area 1 (House) is ready to arm")}) {
        const QImage plain = Render(ltr, text);
        const QImage same = Render(rtl, text);
        EXPECT_EQ(same, plain) << text.constData();
        if (text.startsWith('-'))
            drawertest::SavePicture(same, "rtl_latin");
    }

    // Hebrew in code page 1255: the letters come out reversed, as Hebrew reads; Latin digits
    // keep their own order.
    CRichHtmlDrawer hebrew;
    hebrew.SetCharset(177);
    hebrew.SetRightToLeft(true);
    const QByteArray text = "\xF9\xEC\xE5\xED 12";
    const QImage drawn = Render(hebrew, text, 2);
    drawertest::SavePicture(drawn, "rtl_hebrew");
    // The reference: the same letters laid out by the platform's own bidirectional rules.
    QImage reference = drawertest::MakeImage(drawn.width(), drawn.height());
    {
        QPainter p(&reference);
        p.setFont(FactsOf("Verdana", 13).font);
        p.setPen(Qt::black);
        p.drawText(QPoint(2, 2 + FactsOf("Verdana", 13).ascent), QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 12"));
    }
    const QRect a = drawertest::BoundingBox(drawn, IsDark), b = drawertest::BoundingBox(reference, IsDark);
    EXPECT_NEAR(a.left(), b.left(), 2);
    EXPECT_NEAR(a.right(), b.right(), 2);
    // The digits stand at the left end.
    const int digits = FactsOf("Verdana", 13).widthOf("12");
    EXPECT_GT(CountPixels(drawn, QRect(2, 0, digits, drawn.height()), IsDark),
              CountPixels(reference, QRect(2, 0, digits, drawn.height()), IsDark) * 3 / 4);
}

TEST(DrawRightToLeft, HebrewNameInATipCellIsDrawnToItsLastGlyph) {
    // A zone name of Hebrew letters and a Latin word in a cell, as the monitor's panels show
    // names: its rightmost glyph, the name's first letter, is drawn whole. The glyph drawn
    // alone in the same cell is the pattern.
    const auto cell = [](const QByteArray& name) {
        return "<table><tr><td><font size=12pt><center>" + name + "</center></font></td></tr></table>";
    };
    const QByteArray name = "\xEE\xF6\xEC\xEE\xE4 Yard";  // "camera Yard"
    CRichHtmlDrawer hebrew;
    hebrew.SetCharset(177);
    hebrew.SetRightToLeft(true);
    const QImage drawn = Render(hebrew, cell(name), 4);
    const QImage alone = Render(hebrew, cell(name.left(1)), 4);
    drawertest::SavePicture(drawn, "rtl_hebrew_cell");
    const auto inked = [](QRgb p) { return !IsWhite(p); };
    const QRect glyph = drawertest::BoundingBox(alone, inked);
    const QRect line = drawertest::BoundingBox(drawn, inked);
    ASSERT_FALSE(glyph.isNull());
    ASSERT_GT(line.width(), 4 * glyph.width());
    const int left = line.right() - glyph.width() + 1;
    int differing = 0;
    for (int y = glyph.top(); y <= glyph.bottom(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            differing += drawn.pixel(left + x, y) != alone.pixel(glyph.left() + x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the name's right end is not its first letter drawn whole";
}

}  // namespace
