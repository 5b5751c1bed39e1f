// What every wizard page shares: the buttons of the first and last step, Enter and Esc with
// and without an open cell editor, the members applied on Prev, the modified flag, and the
// row height each page class gives its grid.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "orvanta/controls/listconstants.h"
#include "orvanta/platform/wintypes.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardtransfers.h"
#include "orvanta/wizard/wizardvaluesdlg.h"

namespace {

class PageBase : public PageTest {
protected:
    // A page of three names.
    void Fill(CWizardValuesDlg& page) {
        page.m_itemKind = 6;
        page.m_description = QStringLiteral("Area Names");
        page.m_rowFormat = "Area %d name : ";
        // The count is set before the names, which are stored by index.
        page.SetValueCount(3);
        page.m_values[0] = "Hall";
        page.m_values[1] = "Shop";
        page.m_values[2] = "Yard";
    }
};

TEST_F(PageBase, TheFirstStepHidesPrevAndTheDialogIsTheTemplates) {
    CWizardValuesDlg page(nullptr);
    Fill(page);
    page.m_hasPrev = false;
    const int result = Run(page, [&] {
        EXPECT_FALSE(page.GetDlgItem(IDC_PREV)->isVisible());
        EXPECT_TRUE(page.GetDlgItem(IDC_NEXT)->isVisible());
        EXPECT_FALSE(page.GetDlgItem(IDOK)->isVisible());
        EXPECT_EQ(page.windowTitle(), QStringLiteral("Quick programming"));
        EXPECT_EQ(page.DlgItem<QLabel>(IDC_WIZARD_DESCRIPTION)->text(), QStringLiteral("Area Names"));
        // The template's 225 by 175 are dialog units; the page converts them itself, so the check
        // does not depend on the font's pixel size.
        EXPECT_EQ(page.size(), page.MapDialogRect(CRect(0, 0, 225, 175)).ToQRect().size());
        // Band 0 runs from 5 pixels below the description to 10 pixels above the buttons.
        CRect band;
        page.GetBand(0, &band);
        EXPECT_EQ(band.top, page.GetControlRect(IDC_WIZARD_DESCRIPTION).bottom + 5);
        EXPECT_EQ(band.bottom, page.GetControlRect(IDC_PREV).top - 10);
        // The grid shows no column header.
        EXPECT_EQ(page.Grid()->HeaderHeight(), 0);
        // Taken before the click, which ends the page.
        Picture(QStringLiteral("wizard_first_step"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(result, IDC_NEXT);
    EXPECT_FALSE(page.IsModified()) << "only looked at";
}

TEST_F(PageBase, OnTheLastStepDoneStandsInNextsPlaceAndEnterEndsWithOk) {
    CWizardValuesDlg page(nullptr);
    Fill(page);
    page.m_lastPage = true;
    const int result = Run(page, [&] {
        EXPECT_FALSE(page.GetDlgItem(IDC_NEXT)->isVisible());
        EXPECT_TRUE(page.GetDlgItem(IDOK)->isVisible());
        // The two buttons share one place, so exactly one of them may be visible.
        EXPECT_EQ(page.GetControlRect(IDOK), page.GetControlRect(IDC_NEXT));
        Picture(QStringLiteral("wizard_last_step"));
        // No editor is open, so Enter works the button standing there: the result is IDOK, where
        // another step would give IDC_NEXT.
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(PageBase, EnterWithAnOpenEditorCommitsAndStaysASecondEnterGoesNext) {
    CWizardValuesDlg page(nullptr);
    Fill(page);
    // Set inside the action and checked after the page has ended; it starts false, so it also
    // shows when the action never got that far.
    bool stayed = false;
    const int result = Run(page, [&] {
        ClickCell(1, 1);
        KeyTo(page.Grid(), Qt::Key_F2);
        ASSERT_TRUE(page.Grid()->IsEditing());
        QWidget* editor = page.Grid()->ActiveEditor();
        editor->setFocus();
        // End drops any selection and puts the caret behind the text, so that X makes ShopX and
        // does not replace Shop.
        QTest::keyClick(editor, Qt::Key_End);
        TypeTo(editor, QStringLiteral("X"));
        KeyTo(editor, Qt::Key_Return);
        stayed = page.isVisible() && !page.Grid()->IsEditing();
        EXPECT_EQ(Text(1, 1), "ShopX");
        Key(Qt::Key_Return);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDC_NEXT);
    EXPECT_TRUE(page.IsModified());
    // The cell had the new text after the first Enter; the member is checked once the page has
    // ended, as that is what the walk stores.
    EXPECT_EQ(page.m_values[1], "ShopX");
}

TEST_F(PageBase, EscWithAnOpenEditorDropsTheEditASecondEscCancels) {
    CWizardValuesDlg page(nullptr);
    Fill(page);
    bool stayed = false;
    const int result = Run(page, [&] {
        ClickCell(0, 1);
        KeyTo(page.Grid(), Qt::Key_F2);
        ASSERT_TRUE(page.Grid()->IsEditing());
        TypeTo(page.Grid()->ActiveEditor(), QStringLiteral("Gone"));
        KeyTo(page.Grid()->ActiveEditor(), Qt::Key_Escape);
        // All three must hold after one Esc: the page is still up, the editor is gone and the cell
        // has its old name back.
        stayed = page.isVisible() && !page.Grid()->IsEditing() && Text(0, 1) == "Hall";
        Key(Qt::Key_Escape);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
    // An edit that was dropped must not mark the page, because the walk stores a cancelled page
    // and asks about saving when this flag is set.
    EXPECT_FALSE(page.IsModified());
}

TEST_F(PageBase, TheCloseBoxCancelsWithTwo) {
    CWizardValuesDlg page(nullptr);
    Fill(page);
    // The way of the title bar's close box, without a key or a button. It has to give the same
    // result as Esc, on which the walk ends.
    const int result = Run(page, [&] { page.close(); });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PageBase, APageLeftByPrevReportsItsEdits) {
    CWizardValuesDlg page(nullptr);
    Fill(page);
    const int result = Run(page, [&] {
        // Left by Prev, the page must hand over its edit just as with Next; otherwise a name typed
        // before stepping back would be lost.
        TypeInto(2, 1, QStringLiteral("Garden"));
        ClickButton(IDC_PREV);
    });
    EXPECT_EQ(result, IDC_PREV);
    EXPECT_EQ(page.m_values[2], "Garden");
    EXPECT_TRUE(page.IsModified());
}

// One page class to measure: step is the zero-based index into WizardSteps(), height the expected
// row height in pixels, and name ends both the test's name and its picture's.
struct RowHeightCase {
    const char* name;
    int step;
    int height;
};

// Found by GoogleTest through its name and used to print the parameter in messages; without it the
// struct would appear as raw bytes.
void PrintTo(const RowHeightCase& c, std::ostream* os) {
    *os << c.name;
}

class RowHeights : public PageTest, public ::testing::WithParamInterface<RowHeightCase> {};

TEST_P(RowHeights, ThePageClassMeasuresItsRows) {
    const RowHeightCase& c = GetParam();
    // The page is described, made and loaded by the same calls as in the walk, but without a main
    // window. A step that shows no page would give null and fail here.
    const StepItem item = DescribeStep(*WizardSteps()[c.step]);
    std::unique_ptr<CWizardBaseDlg> page = MakeStepPage(item, nullptr);
    ASSERT_NE(page, nullptr);
    LoadStepPage(item, *page);
    Run(*page, [&] {
        EXPECT_EQ(page->Grid()->GetItemHeight(), c.height);
        // The row's rectangle is measured as well, so the height the grid reports must also be the
        // one its rows are laid out with.
        CRect row;
        EXPECT_TRUE(page->Grid()->GetItemRect(0, &row, LVIR_BOUNDS));
        EXPECT_EQ(row.Height(), c.height);
        Picture(QStringLiteral("wizard_row_height_%1").arg(QLatin1String(c.name)));
        Key(Qt::Key_Escape);
    });
}

// The step numbers follow the order of WizardSteps(), so a step moved there needs its number
// changed here. GoogleTest wants each name unique and free of blanks: the last case runs as
// Pages/RowHeights.ThePageClassMeasuresItsRows/BitsOfFourColumns and expects rows of 22 pixels at
// step 12.
INSTANTIATE_TEST_SUITE_P(
    Pages, RowHeights,
    ::testing::Values(RowHeightCase{"Values", 0, 24}, RowHeightCase{"DateAndTime", 1, 28},
                      RowHeightCase{"ChannelTypes", 2, 24}, RowHeightCase{"BackUp", 4, 22},
                      RowHeightCase{"Accounts", 5, 22}, RowHeightCase{"BitsOfOneColumn", 9, 24},
                      RowHeightCase{"BitsOfFourColumns", 12, 22}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
