// The date and time page: the GMT zone texts both ways, a digit typed on the date, and the
// cells read back to the second.

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>

#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardsysdatedlg.h"

namespace {

// The zone is a signed count of hours; the text carries a plus sign for zones above zero, but none
// for zero itself.
struct ZoneCase {
    int zone;
    QByteArray text;
};

class GmtZones : public ::testing::TestWithParam<ZoneCase> {};

// Both directions run on the same pair, so a change of the text's form has to be made in the
// writer and the reader together.
TEST_P(GmtZones, TextAndBack) {
    EXPECT_EQ(GmtZoneText(GetParam().zone), GetParam().text);
    EXPECT_EQ(GmtZoneFromText(GetParam().text), GetParam().zone);
}

INSTANTIATE_TEST_SUITE_P(Zones, GmtZones,
                         ::testing::Values(ZoneCase{0, "GMT 0"}, ZoneCase{5, "GMT +5"},
                                           ZoneCase{-3, "GMT -3"}, ZoneCase{13, "GMT +13"},
                                           ZoneCase{-12, "GMT -12"}));

// The options run from -12 to +13, so an option's index is the zone plus 12: index 25 is +13 and
// index 0 is -12. The page opens on the zone set before Run.
TEST_F(PageTest, TheZoneListHoldsTheTwentySixZonesAndAChoiceIsRead) {
    CWizardSysdateDlg page(nullptr);
    page.m_description = QStringLiteral("System Date & Time");
    page.m_gmtZone = 2;
    Run(page, [&] {
        EXPECT_EQ(Text(3, 1), "GMT +2");
        EXPECT_EQ(page.DlgItem<QLabel>(IDC_WIZARD_DESCRIPTION)->text(),
                  QStringLiteral("System Date & Time"));
        ChooseOption(&page, 3, 1, 25);
        EXPECT_EQ(Text(3, 1), "GMT +13");
        ChooseOption(&page, 3, 1, 0);
        Picture(QStringLiteral("wizard_date_and_time"));
        ClickButton(IDC_NEXT);
    });
    // The last choice wins, and it reaches the member once Next has closed the page.
    EXPECT_EQ(page.m_gmtZone, -12);
}

// The seconds are set to 15, not zero, to show that the time survives a change of the date
// unharmed.
TEST_F(PageTest, ADigitTypedOnTheDateReplacesTheDayAndTheCellsReadBackToTheSecond) {
    CWizardSysdateDlg page(nullptr);
    page.m_time = QDateTime(QDate(2016, 11, 3), QTime(12, 30, 15));
    page.m_daylightSaving = true;
    Run(page, [&] {
        EXPECT_EQ(Text(0, 1), "03.11.2016");
        EXPECT_EQ(Text(1, 1), "12:30:15");
        EXPECT_EQ(Text(2, 1), "1");
        ClickCell(0, 1);
        // The digit goes to the grid, not to an editor: it must both open the date editor and
        // count as its first input, replacing 3 by 7 in the day.
        TypeTo(page.Grid(), QStringLiteral("7"));
        auto* picker = qobject_cast<QDateEdit*>(page.Grid()->ActiveEditor());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->date(), QDate(2016, 11, 7));
        // Return commits the editor's date to the cell; before that the new day is only in the
        // picker.
        Key(Qt::Key_Return);
        EXPECT_EQ(Text(0, 1), "07.11.2016");
        ClickCell(2, 1);  // daylight saving off
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(page.m_time, QDateTime(QDate(2016, 11, 7), QTime(12, 30, 15)));
    EXPECT_FALSE(page.m_daylightSaving);
}

}  // namespace
