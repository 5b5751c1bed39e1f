// The report channel type page: the active boxes, the type lists and the two conflicts.

#include <gtest/gtest.h>

#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardrepchnltypedlg.h"

namespace {

// One change made beside channel 1, with the state before it and the expected outcome. Types are
// list indexes: 0 is TCP/IP, 1 GPRS and 3 CID-GSM in the cases below.
struct ConflictCase {
    // Names the test instance and its saved picture, so it must be unique and hold just characters
    // a gtest name accepts.
    const char* name;
    // Channel 1 and the changed channel before the change: active, type index.
    bool active1;
    int type1;
    int row;  // the changed channel, 1 or 2 (rows 1 and 2)
    bool activeBefore;
    int typeBefore;
    int col;     // 1 ticks the active box, 2 chooses the type
    int choose;  // the type chosen (col 2)
    // Null means that the change is allowed and must stand.
    const char* warning;
};

void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << c.name;
}

class ChannelConflicts : public PageTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ChannelConflicts, AConflictWarnsAndIsUndone) {
    const ConflictCase& c = GetParam();
    CWizardRepChnlTypeDlg page(nullptr);
    page.m_rowFormat = "Report ch %d : ";
    page.SetChannelCount(8);
    page.m_active[0] = c.active1;
    page.m_types[0] = c.type1;
    // The page has no header row, so the grid row is also the index into both lists: row 1 is
    // channel 2.
    page.m_active[size_t(c.row)] = c.activeBefore;
    page.m_types[size_t(c.row)] = c.typeBefore;
    Run(page, [&] {
        if (c.col == 1)
            ClickCell(c.row, 1);
        else
            ChooseOption(&page, c.row, 2, c.choose);
        RunEvents();
        Picture(QStringLiteral("wizard_channels_%1").arg(QString::fromLatin1(c.name)));
        ClickButton(IDC_NEXT);
    });
    const size_t r = size_t(c.row);
    if (c.warning) {
        // Exactly one box: Next, clicked after the change was undone, must not warn again. The
        // ASSERT also guards the indexing below.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.warning) + QStringLiteral("\r\n"));
        EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
        // Both fields are compared, whichever column was changed, so the undo may not disturb the
        // other one.
        EXPECT_EQ(page.m_types[r], c.typeBefore);
        EXPECT_EQ(page.m_active[r], c.activeBefore);
    } else {
        EXPECT_TRUE(boxes.Boxes().empty());
        if (c.col == 1)
            EXPECT_EQ(page.m_active[r], !c.activeBefore);
        else
            EXPECT_EQ(page.m_types[r], c.choose);
    }
}

constexpr const char* kTcpGprs = "Cannot define TCP/IP and GPRS active channels at same time!";
constexpr const char* kGsmGprs = "Cannot define CID-GSM and GPRS active channels at same time!";

// In the first case channel 1 is active on type 0 and channel 2 on type 2; choosing 1 warns and
// leaves 2. The fourth makes the same choice with both channels inactive, and 1 is kept.
INSTANTIATE_TEST_SUITE_P(
    Types, ChannelConflicts,
    ::testing::Values(
        ConflictCase{"GprsBesideActiveTcpIp", true, 0, 1, true, 2, 2, 1, kTcpGprs},
        ConflictCase{"TickingCidGsmBesideActiveGprs", true, 1, 2, false, 3, 1, 0, kGsmGprs},
        ConflictCase{"CidGsmChosenBesideActiveGprs", true, 1, 1, true, 2, 2, 3, kGsmGprs},
        ConflictCase{"InactiveChannelsDoNotConflict", false, 0, 1, false, 2, 2, 1, nullptr},
        ConflictCase{"TcpIpWithCidGsmIsAllowed", true, 0, 1, true, 2, 2, 3, nullptr},
        ConflictCase{"AValidTypeIsKept", true, 0, 1, true, 1, 2, 4, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageTest, AnUnknownTypeTextLeavesTheTypeAndTheListShowsTheEightTypes) {
    CWizardRepChnlTypeDlg page(nullptr);
    page.SetChannelCount(8);
    page.m_types[4] = 6;
    Run(page, [&] {
        EXPECT_EQ(Text(4, 2), "Voice PSTN");
        EXPECT_EQ(Text(0, 0), "Value 1");
        // The text is put straight into the cell, past the option list. It matches no type, so
        // Next must leave index 6 as it was.
        page.Grid()->SetItemText(4, 2, "Pigeon");
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(page.m_types[4], 6);
}

}  // namespace
