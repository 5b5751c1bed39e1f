// The matrix pages: account numbers, back-up channels and bit options.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardmatrixpages.h"
#include "paneldata/fields.h"

namespace {

// A typed account and the text the page must store for it.
struct AccountCase {
    const char* typed;
    QByteArray stored;
};

class Accounts : public PageTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(Accounts, AnAccountKeepsOnlyItsDigits) {
    CWizardAccNumbDlg page(nullptr);
    page.m_rowFormat = "Chnl %d account : ";
    for (auto& row : page.m_accounts) row.fill("0");
    Run(page, [&] {
        // Grid row 0 is the header row; channel 2, area 3 is grid cell (2, 3).
        EXPECT_EQ(Text(0, 3), "3");
        // The area numbers in the header row are plain labels and must stay locked.
        EXPECT_FALSE(page.Grid()->IsCellEditable(0, 3));
        TypeInto(2, 3, QString::fromLatin1(GetParam().typed));
        ClickButton(IDC_NEXT);
    });
    // The header row and the label column shift both indexes by one: grid cell (2, 3) is stored in
    // [1][2].
    EXPECT_EQ(page.m_accounts[1][2], GetParam().stored);
}

// The digits are 0 to 9 and B to F, without A: "1a2b" loses its A and is stored as "12B". "aaaa"
// has nothing left and gives "0", eight digits are cut to six, and the leading zero of "0c" is
// dropped.
INSTANTIATE_TEST_SUITE_P(Entries, Accounts,
                         ::testing::Values(AccountCase{"1a2b", "12B"}, AccountCase{"aaaa", "0"},
                                           AccountCase{"fedcb9", "FEDCB9"},
                                           AccountCase{"12345678", "123456"},
                                           AccountCase{"0c", "C"}));

TEST_F(PageTest, OneBackUpPerChannelAndOnlyInactiveChannelsBackUp) {
    // Channel 4 is active: nobody's back-up.
    paneldata::Store32(paneldata::CurrentCfg + paneldata::cfg::Active_Channel, 1u << 3);
    CWizardChBackupDlg page(nullptr);
    page.m_rowFormat = " Report ch %d:";
    // The first index is the channel backed up, the second the channel that backs it up, both
    // counted from 0.
    page.m_backup[1][6] = true;  // channel 2 is backed up by channel 7
    Run(page, [&] {
        CMyEditGrid* grid = page.Grid();
        EXPECT_EQ(grid->GetCellKind(0, 1), EGC_TEXT) << "header row of text";
        EXPECT_FALSE(grid->IsCellEditable(2, 2)) << "the diagonal";
        EXPECT_FALSE(grid->IsCellEditable(1, 4)) << "column of an active channel";
        EXPECT_TRUE(grid->IsCellEditable(2, 5));
        // Ticking a second back-up in a row moves the tick: column 5 is set and column 7 cleared,
        // which keeps one back-up per channel.
        ClickCell(2, 5);  // channel 2, back-up channel 5
        EXPECT_EQ(Text(2, 5), "1");
        EXPECT_EQ(Text(2, 7), "0") << "the other back-up of channel 2 is cleared";
        ClickCell(2, 4);  // locked: nothing
        EXPECT_EQ(Text(2, 4), "0");
        Picture(QStringLiteral("wizard_backup"));
        ClickButton(IDC_NEXT);
    });
    // Next has stored the moved tick: channel 5 is now the back-up, channel 7 no longer is, and
    // the click on locked channel 4 left no trace.
    EXPECT_TRUE(page.m_backup[1][4]);
    EXPECT_FALSE(page.m_backup[1][6]);
    EXPECT_FALSE(page.m_backup[1][3]);
}

// By keys alone: with one inactive channel between active ones, its column is reached with the
// arrows past the cells that are locked, Space ticks, and Tab and Enter go on with Next.
TEST_F(PageTest, TheBackUpsAreReachedAndTickedByKeys) {
    // Each bit but bit 3 is set, so channel 4 is the one inactive channel and its column the one
    // that can be edited.
    paneldata::Store32(paneldata::CurrentCfg + paneldata::cfg::Active_Channel, ~(1u << 3));
    CWizardChBackupDlg page(nullptr);
    page.m_rowFormat = " Report ch %d:";
    const int result = Run(page, [&] {
        // An ASSERT that fails in here leaves the lambda, not the test itself.
        ASSERT_TRUE(TakesTheKeys(&page));
        ASSERT_EQ(KeyboardWidget(), page.Grid());
        // Right goes from the first row's start to column 4, where Space ticks. The three Downs
        // then stop at rows 2, 3 and 5, because row 4 is the locked diagonal.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down,
                            Qt::Key_Down, Qt::Key_Space}) {
            ASSERT_TRUE(PressKey(key));
            RunEvents();
        }
        // Channel 4 backs up channel 1 and, past its own row, channel 5.
        EXPECT_EQ(Text(1, 4), "1");
        EXPECT_EQ(Text(5, 4), "1");
        EXPECT_EQ(page.Grid()->GetFocusRow(), 5);
        Picture(QStringLiteral("wizard_backup_keys"));
        // Two Tabs lead from the grid to Next, so the tab order of the page is part of what is
        // tested.
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        ASSERT_EQ(KeyboardWidget(), page.GetDlgItem(IDC_NEXT));
        ASSERT_TRUE(PressKey(Qt::Key_Return));
    });
    EXPECT_EQ(result, IDC_NEXT);
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel + 1);
        // Column 4 must be ticked for channels 1 and 5 alone; the rows merely passed on the way
        // down stay clear.
        EXPECT_EQ(page.m_backup[size_t(channel)][3], channel == 0 || channel == 4);
    }
}

// Needs no fixture, as the page is not shown. 300 rows are cut to 256 and 12 bits to 10, while
// values within the limits are taken as given.
TEST(BitArray, SetDimensionsKeepsTheLimits) {
    CWizardBitArray page(nullptr);
    page.SetDimensions(300, 12);
    EXPECT_EQ(page.RowCount(), 256);
    EXPECT_EQ(page.BitCount(), 10);
    page.SetDimensions(32, 4);
    EXPECT_EQ(page.RowCount(), 32);
    EXPECT_EQ(page.BitCount(), 4);
}

TEST_F(PageTest, ABitPageOfOneColumnHasNoHeaderRowAndTallerRows) {
    CWizardBitArray page(nullptr);
    page.m_rowFormat = "Exit delay zone %d : ";
    page.SetDimensions(32, 1);
    page.m_bits[0][0] = true;
    Run(page, [&] {
        // As many items as rows: without a header, grid row 0 is already zone 1, and grid cell (r,
        // 1) belongs to m_bits[r][0].
        EXPECT_EQ(page.Grid()->GetItemCount(), 32);
        EXPECT_EQ(page.Grid()->GetItemHeight(), 24);
        EXPECT_EQ(Text(0, 0), "Exit delay zone 1 : ");
        EXPECT_EQ(Text(0, 1), "1");
        // Ticks zone 2; the checks after the run expect it beside zone 1, which was set
        // beforehand.
        ClickCell(1, 1);
        Picture(QStringLiteral("wizard_bits_one_column"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_TRUE(page.m_bits[0][0]);
    EXPECT_TRUE(page.m_bits[1][0]);
}

TEST_F(PageTest, ABitPageOfFourColumnsBeginsWithTheHeaderRow) {
    CWizardBitArray page(nullptr);
    page.m_rowFormat = "Zone %d assigned to area : ";
    page.SetDimensions(32, 4);
    page.m_bits[9][2] = true;
    Run(page, [&] {
        // 32 zones and the header row. Grid cell (10, 3) therefore belongs to m_bits[9][2], one
        // less in both directions.
        EXPECT_EQ(page.Grid()->GetItemCount(), 33);
        EXPECT_EQ(page.Grid()->GetItemHeight(), 22);
        EXPECT_EQ(Text(0, 1), "1");
        EXPECT_EQ(Text(0, 4), "4");
        EXPECT_EQ(Text(10, 3), "1") << "zone 10, area 3";
        // The cell was ticked, so this click clears it and Next must store false.
        ClickCell(10, 3);
        Picture(QStringLiteral("wizard_bits_four_columns"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_FALSE(page.m_bits[9][2]);
}

TEST_F(PageTest, TheChannelPagesShowTheirNineRowsAndAllColumnsWithoutScrolling) {
    // The header row and eight channels fit the grid: no scroll bar takes the room of a row.
    std::unique_ptr<CWizardMatrixDlg> pages[] = {std::make_unique<CWizardAccNumbDlg>(nullptr),
                                                 std::make_unique<CWizardChBackupDlg>(nullptr)};
    // Chooses the row format and numbers the pictures. It is raised in the Picture call, after the
    // last message that prints it and before the next page is prepared.
    int n = 0;
    for (const std::unique_ptr<CWizardMatrixDlg>& page : pages) {
        page->m_rowFormat = n == 0 ? "Chnl %d account : " : " Report ch %d:";
        Run(*page, [&] {
            CMyEditGrid* grid = page->Grid();
            int columns = 0;
            // The widths are summed because the columns together, not singly, must fit the client
            // area.
            for (int c = 0; c < grid->GetColumnCount(); ++c) columns += grid->GetColumnWidth(c);
            EXPECT_LE(columns, grid->GetClientRect().Width()) << "page " << n;
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "page " << n;
            EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << "page " << n;
            EXPECT_GE(grid->GetCountPerPage(), 9) << "page " << n;
            Picture(QStringLiteral("wizard_channel_matrix_%1").arg(n++));
            // Escape closes the page; the layout has been checked and there is nothing to store.
            Key(Qt::Key_Escape);
        });
    }
}

// A label length and a number of check-box columns, with the layout expected of them.
struct LabelCase {
    const char* name;
    const char* rowFormat;
    int bits;
    bool partWidths;  // the labels fit the page's own widths, which stand
    // False when the labels are too long even after the check-box columns have given up what they
    // can.
    bool labelsWhole;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class BitPageLabels : public PageTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(BitPageLabels, LongLabelsTakeTheirWidthAndTheCheckBoxesKeepTheirs) {
    const LabelCase& c = GetParam();
    CWizardBitArray page(nullptr);
    page.m_description = QString::fromLatin1(c.name);
    page.m_rowFormat = c.rowFormat;
    page.SetDimensions(32, c.bits);
    Run(page, [&] {
        CMyEditGrid* grid = page.Grid();
        const int w2 = grid->GetClientRect().Width();
        // The page's own share for the check boxes: half the width, or two thirds with more than
        // four columns. At a width of 400, four columns get 200, 50 each, and the labels 199; ten
        // columns get 266, 26 each, and the labels 133.
        const int a = c.bits > 4 ? w2 * 2 / 3 : w2 / 2;
        if (c.partWidths) {
            EXPECT_EQ(grid->GetColumnWidth(0), w2 - a - 1);
            EXPECT_EQ(grid->GetColumnWidth(1), a / c.bits);
        }
        if (c.labelsWhole) {
            ExpectEveryCellWhole(&page);
        } else {
            // The labels cannot all show: every check-box column keeps the room of its box
            // and margins, or its own narrower width, and the labels take the rest.
            const int box = 1 + CMyEditGrid::kCheckSize + 2 * CMyEditGrid::kTextMargin;
            int checks = 0;
            for (int col = 1; col <= c.bits; ++col) {
                // A column shrinks to the room of its box but does not grow to it when its own
                // width is smaller.
                EXPECT_EQ(grid->GetColumnWidth(col), std::min(box, a / c.bits));
                EXPECT_LE(CMyEditGrid::kCheckSize, grid->GetColumnWidth(col) - 1);
                checks += grid->GetColumnWidth(col);
            }
            // What the check boxes give up goes to the labels, so the total stays. The division
            // drops the remainder: with 266 for ten columns, 260 is counted, and 133 + 260 makes
            // 393.
            EXPECT_EQ(grid->GetColumnWidth(0) + checks, w2 - a - 1 + c.bits * (a / c.bits));
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        }
        Picture(QStringLiteral("wizard_bits_labels_%1").arg(QString::fromLatin1(c.name)));
        Key(Qt::Key_Escape);
    });
}

// The first case keeps the page's own widths. The next two widen the label column until its texts
// show whole, and the last, with ten columns, takes the branch where they cannot.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitPageLabels,
    ::testing::Values(LabelCase{"short_labels_four_columns", "Zone %d : ", 4, true, true},
                      LabelCase{"long_labels_four_columns", "Zone %d assigned to area : ", 4,
                                false, true},
                      LabelCase{"long_labels_one_column", "Zone %d assigned to area : ", 1,
                                false, true},
                      LabelCase{"longer_labels_ten_columns",
                                "Zone %d assigned to area number : ", 10, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
