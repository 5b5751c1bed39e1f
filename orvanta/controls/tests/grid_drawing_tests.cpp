// The wizard grid's cells as they are drawn, its fonts and its per-cell limits.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/controls/tests/gridfixture.h"
#include "orvanta/platform/resources.h"

namespace {

// The tests fill the grid, show it, grab its view and compare single pixels or small areas with
// the grid's colour constants and strip images.
class GridDrawing : public GridTest {
protected:
    QImage Shot() const { return View()->grab().toImage(); }
    // Drops the left pixel column and the bottom pixel row of the label rect: 100 to 220 by 20 to
    // 40 becomes 101 to 220 by 20 to 39. Sample points are counted from this corner.
    CRect Rect(int row, int col) const {
        CRect r;
        grid->GetSubItemRect(row, col, LVIR_LABEL, &r);
        r.left += 1;
        r.bottom -= 1;
        return r;
    }
    // The 20 x 20 check box drawn in a cell.
    QImage BoxOf(const QImage& shot, int row, int col) const {
        const CRect r = Rect(row, col);
        // Centred, then one pixel lower: in a rect 120 wide and 24 high the box starts 50 pixels
        // in and 2 + 1 = 3 down.
        return shot.copy(r.left + (r.Width() - 20) / 2, r.top + (r.Height() - 20) / 2 + 1, 20, 20);
    }
};

TEST_F(GridDrawing, UnconfiguredGridDrawsEditableText) {
    // The base class's InsertColumn is named outright and no kind is set, so the test sees the
    // grid's defaults: editable text.
    grid->CListCtrl::InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    grid->CListCtrl::InsertColumn(1, "Value", LVCFMT_LEFT, 120);
    Rows(2);
    grid->SetItemText(0, 1, "value");
    Show();
    const QImage shot = Shot();
    // Cell (1, 1) has no text, so the pixel near its corner is plain background.
    EXPECT_EQ(shot.pixelColor(Rect(1, 1).left + 1, Rect(1, 1).top + 1),
              ToQColor(CMyEditGrid::kCell));
    // Dark blue text: the darkest pixel of the text cell is the text colour.
    QColor darkest = Qt::white;
    const CRect r = Rect(0, 1);
    // Smoothed glyph edges mix the text colour with the lighter background, so the darkest pixel
    // found is one the text colour covers fully.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (qGray(shot.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = shot.pixelColor(x, y);
    EXPECT_EQ(darkest, ToQColor(CMyEditGrid::kText));
    EXPECT_EQ(grid->GetCellKind(0, 1), EGC_TEXT);
    EXPECT_TRUE(grid->IsCellEditable(0, 1));
}

// Writes beyond the kept cells are dropped and reads beyond them still answer: column 20 reads as
// text, and row 150 takes the decimal kind given to column 1. The kinds passed to Columns start at
// column 1.
TEST_F(GridDrawing, KindsAndFlagsOutsideTheArraysChangeNothing) {
    Columns({EGC_DECIMAL});
    grid->SetCellKind(5, 20, EGC_CHECK);
    grid->SetCellEditable(100, 0, TRUE);
    EXPECT_EQ(grid->GetCellKind(5, 20), EGC_TEXT);
    EXPECT_FALSE(grid->IsCellEditable(100, 0)) << "rows beyond take their column's";
    EXPECT_EQ(grid->GetCellKind(150, 1), EGC_DECIMAL);
}

// The strip image depends on text and flag together: "0" gives slot 0, an empty text slot 1, and
// "1" in a cell that is not editable slot 2.
TEST_F(GridDrawing, CheckBoxesShowTheirStripImages) {
    Columns({EGC_CHECK, EGC_CHECK, EGC_CHECK, EGC_BUTTON});
    Rows(2);
    grid->SetItemText(0, 1, "0");
    grid->SetItemText(0, 2, "");
    grid->SetItemText(0, 3, "1");
    grid->SetCellEditable(0, 3, FALSE);
    grid->SetItemText(0, 4, "Learn");
    grid->SetCellEditable(0, 4, FALSE);
    grid->SetItemText(1, 4, "Send");
    Show();
    const QImage shot = Shot();
    Picture("grid_checks_and_buttons");
    const QImage strip = LoadResourceImage(151);
    // Builds the expected box by painting one strip image over the read-only colour; image i
    // starts at x = i * 20, so slot 2 at 40.
    auto slot = [&](int i) {
        QImage cell(20, 20, QImage::Format_RGB32);
        cell.fill(ToQColor(CMyEditGrid::kReadOnly));
        QPainter p(&cell);
        p.drawImage(0, 0, strip, i * 20, 0, 20, 20);
        return cell;
    };
    // Both sides are brought to RGB32 because QImage never finds images of different formats
    // equal.
    EXPECT_EQ(BoxOf(shot, 0, 1).convertToFormat(QImage::Format_RGB32), slot(0));
    EXPECT_EQ(BoxOf(shot, 0, 2).convertToFormat(QImage::Format_RGB32), slot(1))
        << "any text but \"0\" is ticked";
    EXPECT_EQ(BoxOf(shot, 0, 3).convertToFormat(QImage::Format_RGB32), slot(2))
        << "not editable: the third image";
    // The embossed caption of a button that is not editable has white and grey pixels.
    const CRect b = Rect(0, 4);
    bool grey = false, white = false;
    // Three pixels are left out on each side, so that the button's outer edge can't supply the
    // white or grey looked for.
    for (int y = b.top + 3; y < b.bottom - 3; ++y)
        for (int x = b.left + 3; x < b.right - 3; ++x) {
            grey |= shot.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
            white |= shot.pixelColor(x, y) == QColor(Qt::white);
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(white);
}

// Three cells are compared in one picture: the clicked one in the highlight colour, (1, 2) as
// read-only by its flag, and (1, 1) in the normal cell colour.
TEST_F(GridDrawing, FocusCellIsHighlighted) {
    Columns({EGC_DECIMAL, EGC_DECIMAL});
    Rows(2);
    grid->SetCellEditable(1, 2, FALSE);
    grid->SetItemText(0, 1, "12");
    Show();
    ClickCell(0, 1);
    const QImage shot = Shot();
    Picture("grid_focus_cell");
    EXPECT_EQ(shot.pixelColor(Rect(0, 1).left + 6, Rect(0, 1).top + 6),
              GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(shot.pixelColor(Rect(1, 2).left + 3, Rect(1, 2).top + 3),
              ToQColor(CMyEditGrid::kReadOnly));
    EXPECT_EQ(shot.pixelColor(Rect(1, 1).left + 3, Rect(1, 1).top + 3),
              ToQColor(CMyEditGrid::kCell));
}

TEST_F(GridDrawing, DisabledGridIsDrawnReadOnly) {
    Columns({EGC_DECIMAL});
    Rows(1);
    // Only the widget is disabled; no cell's own flag is changed, so the read-only colour must
    // come from the grid's state.
    grid->setEnabled(false);
    Show();
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(Rect(0, 1).left + 3, Rect(0, 1).top + 3),
              ToQColor(CMyEditGrid::kReadOnly));
}

TEST_F(GridDrawing, FontHeightEitherSignGivesThatCharacterHeight) {
    Columns({EGC_TEXT});
    Rows(1);
    Show();
    // Each round gives the two setters opposite signs, 15 with -15 and then the reverse, and
    // expects 15 pixels from both fonts.
    for (int height : {15, -15}) {
        grid->SetFontHeight(height);
        grid->SetListFontHeight(-height);
        // The new height is taken up while drawing, so the test needs repaint, which draws at
        // once, where update would only post a request.
        grid->viewport()->repaint();
        EXPECT_EQ(grid->CellFont().pixelSize(), 15) << height;
        EXPECT_EQ(grid->ListFont().pixelSize(), 15) << height;
    }
    grid->SetFontHeight(11);
    EXPECT_EQ(grid->CellFont().pixelSize(), 15) << "from the next drawing on";
    grid->viewport()->repaint();
    EXPECT_EQ(grid->CellFont().pixelSize(), 11);
    EXPECT_EQ(grid->CellFont().family(), grid->font().family()) << "the dialog's face";
}

TEST_F(GridDrawing, TextsAreDecodedByTheCharset) {
    Columns({EGC_TEXT});
    Rows(1);
    grid->SetCharset(204);  // Russian: code page 1251
    // One byte a letter in code page 1251: C7, EE, ED and E0 decode to the four letters expected
    // below.
    grid->SetItemText(0, 1, "\xC7\xEE\xED\xE0");
    Show();
    EXPECT_EQ(grid->Decode(grid->GetItemText(0, 1)), QString::fromUtf8("Зона"));
    Picture("grid_cyrillic");
}

// Pages hold up to 256 rows: rows past the kept kinds take their column's and are drawn.
TEST_F(GridDrawing, HundredAndTwentyRowsAreDrawn) {
    Columns({EGC_CHECK, EGC_DECIMAL});
    Rows(120);
    // Odd rows get "1" and even rows "0", so neighbouring boxes must look different and boxes two
    // rows apart the same.
    for (int r = 0; r < 120; ++r) {
        grid->SetItemText(r, 1, r % 2 ? "1" : "0");
        grid->SetItemText(r, 2, QByteArray::number(r));
    }
    grid->SetCellKind(99, 2, EGC_TEXT);
    Show();
    // The picture holds only what is in view, so the last rows have to be scrolled in and the
    // events run before it is taken.
    grid->EnsureVisible(119, FALSE);
    RunEvents();
    const QImage shot = Shot();
    Picture("grid_120_rows");
    EXPECT_EQ(grid->GetCellKind(119, 1), EGC_CHECK);
    // Rows 117 and 119 are both odd and hold "1", while 118 holds "0"; comparing them shows that
    // each box follows its own text.
    EXPECT_EQ(BoxOf(shot, 119, 1), BoxOf(shot, 117, 1)) << "rows past 100 drawn as their column";
    EXPECT_NE(BoxOf(shot, 119, 1), BoxOf(shot, 118, 1));
    // A click on row 110's box toggles it, with nothing touched outside the arrays.
    ClickCell(110, 1);
    // Row 110 is even and started as "0", so one click has to leave "1".
    EXPECT_EQ(grid->GetItemText(110, 1), "1");
}

}  // namespace
