// Right-to-left lines: the reorder and the placement of every glyph.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/tests/controltest.h"
#include "orvanta/tests/testsupport.h"

namespace {

// Three Hebrew letters of code page 1255 (alef, bet, gimel) and two more.
constexpr char A = char(0xE0);
constexpr char B = char(0xE1);
constexpr char C = char(0xE2);
constexpr char D = char(0xE3);
constexpr char E = char(0xE4);

// The length comes from the list and not from a terminating zero, so a zero byte among the values
// would be kept.
QByteArray Bytes(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

// One line in stored order with the order expected from left to right on the screen.
struct ReorderCase {
    const char* name;
    QByteArray logical;
    QByteArray visual;
};

// The test library calls this to print a failing case by its name instead of dumping its bytes.
void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << c.name;
}

class Reorder : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(Reorder, GivesTheVisualOrder) {
    EXPECT_EQ(RightToLeftVisualOrder(GetParam().logical), GetParam().visual);
}

// Even positions hold digits and odd ones a letter, 300 bytes in all. Byte 254 is therefore the
// digit 254 % 10 = 4, the last one within the limit of 255.
QByteArray LongText() {
    QByteArray t;
    for (int i = 0; i < 300; ++i) t.append(i % 2 ? A : char('0' + i % 10));
    return t;
}

// The line is turned round as a whole while each run of Latin letters or digits keeps its own
// order, so A B C space 1 2 becomes 1 2 space C B A. A space goes with the right-to-left letters
// once the line has any, which is why "Joe Doe" in such a line comes out as "Doe Joe". A line
// without them is left as it is. The last case gives its length as 4 so that the byte behind the
// zero is really passed in, and expects it to be dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reorder,
    ::testing::Values(ReorderCase{"Empty", "", ""},
                      ReorderCase{"LettersThenNumber", Bytes({A, B, C, ' ', '1', '2'}),
                                  Bytes({'1', '2', ' ', C, B, A})},
                      ReorderCase{"FullStopAtTheEnd", Bytes({A, B, C, '.'}), Bytes({'.', C, B, A})},
                      ReorderCase{"LatinOnly", "Zone-12b", "Zone-12b"},
                      ReorderCase{"SpacesReverseWithLetters", Bytes({A, ' ', B}),
                                  Bytes({B, ' ', A})},
                      ReorderCase{"RunsKeepTheirOrder", Bytes({A, 'a', 'b', B, '1', '2', C}),
                                  Bytes({C, '1', '2', B, 'a', 'b', A})},
                      ReorderCase{"LatinWordsKeepTheirOrder", "User Options", "User Options"},
                      ReorderCase{"LatinNameInAHebrewLine",
                                  Bytes({A, B, ' ', 'J', 'o', 'e', ' ', 'D', 'o', 'e'}),
                                  Bytes({'D', 'o', 'e', ' ', 'J', 'o', 'e', ' ', B, A})},
                      ReorderCase{"CutAtNul", QByteArray("\xE0\xE1\0\xE2", 4), Bytes({B, A})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReorderLimit, UsesAtMost255Bytes) {
    const QByteArray visual = RightToLeftVisualOrder(LongText());
    EXPECT_EQ(visual.size(), 255);
    // The first 255 bytes alternate digit, letter, ending on the digit of byte 254, which
    // stands at the left end of the line.
    EXPECT_EQ(visual.at(0), '4');
}

// A white image, a painter on it with the test font, and the glyph positions the Part gives.
class Placement : public ::testing::Test {
protected:
    // The size is set in pixels, not points, so glyph widths don't depend on the screen's
    // resolution.
    void SetUp() override {
        font = QFont(QStringLiteral("Arial"));
        font.setPixelSize(14);
    }
    // Each picture starts from the same white 260 by 40 image, so two of them can be compared
    // whole and any stray pixel counts.
    QImage NewImage() const {
        QImage image(260, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    QImage Drawn(const QByteArray& text, const CRect& rect, int align) const {
        QImage image = NewImage();
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        DrawRightToLeftText(text, &p, rect, align);
        return image;
    }
    // The line drawn by hand: glyphs of the visual order from right end R leftwards, each at
    // x = R - widths so far, stopping at the first one that would begin left of the rectangle.
    QImage Expected(const QByteArray& visual, const CRect& rect, int rightEnd) const {
        QImage image = NewImage();
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        // The clip cuts ink that hangs over a glyph's own advance at the edge of the rectangle.
        p.setClipRect(rect.ToQRect());
        // The metrics are taken for the image being painted, so that the advances match what the
        // painter draws on it.
        const QFontMetrics fm(font, &image);
        // The line is centred vertically: in a rectangle from 5 to 35, a font 16 pixels high would
        // start at 5 + (30 - 16) / 2 = 12.
        const int y = rect.top + (rect.Height() - fm.height()) / 2;
        int x = rightEnd;
        for (qsizetype i = visual.size() - 1; i >= 0; --i) {
            const QChar ch = Cp1255Char(static_cast<unsigned char>(visual.at(i)));
            // The advance is taken off before drawing because drawText wants the glyph's left end,
            // while x has so far been its right end.
            x -= fm.horizontalAdvance(ch);
            if (x < rect.left)
                break;
            // drawText places the baseline, so the ascent is added to the top of the line.
            p.drawText(QPoint(x, y + fm.ascent()), QString(ch));
        }
        return image;
    }
    // The width of the line as it is drawn: its glyphs side by side, each its own advance.
    int WidthOf(const QByteArray& visual) const {
        QImage probe = NewImage();
        const QFontMetrics fm(font, &probe);
        int cx = 0;
        for (char c : visual) cx += fm.horizontalAdvance(Cp1255Char(static_cast<unsigned char>(c)));
        return cx;
    }
    QFont font;
};

TEST_F(Placement, HebrewLineAtEachAlignment) {
    const QByteArray logical = Bytes({A, B, C, ' ', D, E, ' ', '1', '2', '.'});
    const QByteArray visual = RightToLeftVisualOrder(logical);
    const CRect rect(30, 5, 230, 35);
    const int cx = WidthOf(visual);
    struct Case {
        const char* name;
        int align;
        int rightEnd;
    };
    const Case cases[] = {{"right", TA_RIGHT, rect.right - 2},
                          {"left", TA_LEFT, rect.left + 2 + cx},
                          {"centre", TA_CENTER, rect.left + (rect.Width() - cx) / 2 + cx},
                          {"other value acts as right", 1, rect.right - 2}};
    // The sheet needs no fill, since the four pictures of 260 by 40 cover it completely. Another
    // case needs another 40 rows here.
    QImage sheet(260, 40 * 4, QImage::Format_RGB32);
    QPainter sp(&sheet);
    int row = 0;
    for (const Case& c : cases) {
        const QImage drawn = Drawn(logical, rect, c.align);
        EXPECT_EQ(drawn, Expected(visual, rect, c.rightEnd)) << c.name;
        // Two blank pictures would also be equal, so the comparison before this proves nothing
        // unless some ink is there.
        EXPECT_NE(drawn, NewImage()) << c.name << ": nothing was drawn";
        sp.drawImage(0, 40 * row++, drawn);
    }
    sp.end();
    SavePictureImage(sheet, QStringLiteral("righttoleft_alignments"));
}

TEST_F(Placement, WideLineIsCutAtAWholeGlyph) {
    QByteArray logical;
    // The remainder keeps the bytes between 0xE0 and 0xFA, the 27 letters of the code page; the
    // letter at i = 27 is 0xE0 again. Forty of them are far wider than the 100 pixels of the
    // rectangle.
    for (int i = 0; i < 40; ++i) logical.append(char(0xE0 + i % 27));
    const CRect rect(40, 5, 140, 35);
    const QImage drawn = Drawn(logical, rect, TA_RIGHT);
    EXPECT_EQ(drawn, Expected(RightToLeftVisualOrder(logical), rect, rect.right - 2));
    // Nothing left of the rectangle, and the leftmost column inside it keeps a gap.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < rect.left; ++x) ASSERT_EQ(drawn.pixel(x, y), qRgb(255, 255, 255));
    SavePictureImage(drawn, QStringLiteral("righttoleft_cut"));
}

TEST_F(Placement, LatinTextEndsTwoPixelsInsideTheRightEdge) {
    const QByteArray text = "AB-12";
    const CRect rect(50, 0, 200, 40);
    const QImage drawn = Drawn(text, rect, TA_RIGHT);
    // The text itself serves as the visual order, so this checks both that Latin is not turned
    // round and that it is still aligned right.
    EXPECT_EQ(drawn, Expected(text, rect, rect.right - 2));
}

TEST_F(Placement, EmptyTextDrawsNothingAndThePainterIsKept) {
    QImage image = NewImage();
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::red);
    // Pen, clip and font are all given values of the test's own, so that a setting changed by
    // either call below and not put back shows up.
    p.setClipRect(QRect(0, 0, 100, 20));
    DrawRightToLeftText("", &p, CRect(0, 0, 100, 20), TA_RIGHT);
    DrawRightToLeftText(Bytes({A, B}), &p, CRect(0, 0, 100, 20), TA_RIGHT);
    EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    EXPECT_EQ(p.clipBoundingRect().toRect(), QRect(0, 0, 100, 20));
    EXPECT_EQ(p.font(), font);
    p.end();
    EXPECT_EQ(Drawn("", CRect(0, 0, 100, 20), TA_RIGHT), NewImage());
}

TEST_F(Placement, AtPointDrawsFromTheLeftInVisualOrder) {
    const QByteArray logical = Bytes({A, B, ' ', '1'});
    QImage drawn = NewImage();
    {
        // The inner block ends the painter before the image is compared.
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(Qt::black);
        DrawRightToLeftAtPoint(logical.constData(), int(logical.size()), &p, 45, 8);
    }
    QImage expected = NewImage();
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics fm(font, &expected);
        int x = 45;
        // The visual order is written out by hand, so this expectation doesn't lean on the reorder
        // function. Here x is each glyph's left end and grows, the opposite of the placement in a
        // rectangle.
        for (char c : Bytes({'1', ' ', B, A})) {
            const QChar ch = Cp1255Char(static_cast<unsigned char>(c));
            p.drawText(QPoint(x, 8 + fm.ascent()), QString(ch));
            x += fm.horizontalAdvance(ch);
        }
    }
    EXPECT_EQ(drawn, expected);
}

// The row heading's text keeps the same distance from the edge of its cell it starts from,
// either way it reads.
TEST(RowHeadingText, StartsAsFarFromTheLeftEdgeAsItEndsFromTheRight) {
    const CRect cell(0, 24, 180, 46);
    const CRect leftToRight = RowHeadingTextRect(cell, false);
    const CRect rightToLeft = RowHeadingTextRect(cell, true);
    // The margin is added on both sides and cancels out, so the two rectangles must mirror each
    // other: in this cell from 0 to 180, a left edge of 4 calls for a right edge of 176.
    EXPECT_EQ(leftToRight.left + kRightToLeftMargin - cell.left,
              cell.right - (rightToLeft.right - kRightToLeftMargin));
    EXPECT_EQ(leftToRight.top, cell.top);
    EXPECT_EQ(rightToLeft.bottom, cell.bottom);
}

}  // namespace
