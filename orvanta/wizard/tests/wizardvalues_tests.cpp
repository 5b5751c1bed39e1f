// The value list page: the code rules, clamping, the phone-number filter, identifiers already
// in use, and the grid's size and columns.

#include <gtest/gtest.h>

#include <functional>

#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardvaluesdlg.h"
#include "paneldata/fields.h"

namespace {

namespace cfg = paneldata::cfg;

void SetWord(uint32_t offset, uint32_t value) {
    paneldata::Store32(paneldata::CurrentCfg + offset, value);
}

// Packs digits in the form the configuration stores, so a case can plant a code that the page has
// to find as a duplicate.
uint32_t Packed(const char* digits) {
    return PackDigitString(digits, TRUE);
}

// No stored codes anywhere: every user code, time-zone password and the installer code empty.
void NoStoredCodes() {
    // All F is an empty code. Zero would be eight stored zeros and could clash with what a case
    // types.
    for (uint32_t j = 0; j < 32; ++j) SetWord(cfg::user_code + 4 * j, 0xFFFFFFFF);
    for (uint32_t j = 0; j < 8; ++j) SetWord(cfg::time_zone_password + 4 * j, 0xFFFFFFFF);
    SetWord(cfg::installer_code, 0xFFFFFFFF);
}

// One entry typed into one row, with the stored codes it has to be checked against. The item
// number picks the rules: 1 is user codes, 310 the installer code, 236 the remote password.
struct CodeCase {
    const char* name;
    int itemNumber;
    // Plants stored codes or options, or is null when the case needs none.
    std::function<void()> setUp;
    int row;
    const char* typed;
    bool refused;
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

// PageTest is already a gtest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CodeRules : public PageTest, public ::testing::WithParamInterface<CodeCase> {};

// The page shows four user codes (or one code of the other items) with these texts.
const QByteArray kRows[4] = {"1111", "2222", "", "7777"};

TEST_P(CodeRules, RefusedEntriesShowTheErrorAndComeBack) {
    const CodeCase& c = GetParam();
    // Clearing comes before the case's own set-up, which would otherwise be wiped.
    NoStoredCodes();
    if (c.setUp)
        c.setUp();
    CWizardValuesDlg page(nullptr);
    page.m_itemKind = 14;
    page.m_itemNumber = c.itemNumber;
    page.m_rowFormat = "Code %d : ";
    page.m_textLimit = 8;
    // User codes get four rows, the other items one, so row 0 of those starts with 1111.
    page.SetValueCount(c.itemNumber == 1 ? 4 : 1);
    for (int i = 0; i < page.GetValueCount(); ++i) page.m_values[size_t(i)] = kRows[i];
    QByteArray shown;
    Run(page, [&] {
        TypeInto(c.row, 1, QString::fromLatin1(c.typed));
        // Read while the page still runs, to catch what the cell shows right after the entry,
        // before Next.
        shown = Text(c.row, 1);
        ClickButton(IDC_NEXT);
    });
    // A refusal is one warning box, and both the cell and the value return to the text the row had
    // before.
    if (c.refused) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Error password definition - try again!"));
        EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
        EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(shown, kRows[c.row]);
        EXPECT_EQ(page.m_values[size_t(c.row)], kRows[c.row]);
    } else {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(shown, QByteArray(c.typed));
        EXPECT_EQ(page.m_values[size_t(c.row)], QByteArray(c.typed));
    }
}

void LimitCodeLength() {
    SetWord(cfg::Limit_user_code_length, 1u << cfg::Limit_user_code_length_Bit);
}

// A new code is compared with the installer code, all stored user codes, the page's other rows and
// the time zone passwords, but not with the row's own stored code. The duress digit and the length
// limit are separate rules: the digit applies to user codes and not to the installer code, and the
// remote password needs four digits even without the limit.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeRules,
    ::testing::Values(
        CodeCase{"LimitRefusesAThreeDigitUserCode", 1, LimitCodeLength, 0, "123", true},
        CodeCase{"LimitAcceptsAFourDigitUserCode", 1, LimitCodeLength, 0, "1234", false},
        CodeCase{"WithoutLimitAThreeDigitUserCodePasses", 1, nullptr, 0, "123", false},
        CodeCase{"AnEmptyUserCodeIsAccepted", 1, LimitCodeLength, 1, "", false},
        CodeCase{"AnEmptyInstallerCodeIsRefused", 310, nullptr, 0, "", true},
        CodeCase{"UserCodeEqualToTheInstallerCode", 1,
                 [] { SetWord(cfg::installer_code, Packed("4321")); }, 0, "4321", true},
        CodeCase{"UserCodeEqualToAStoredUserOffThePage", 1,
                 [] { SetWord(cfg::user_code + 4 * 9, Packed("5555")); }, 0, "5555", true},
        CodeCase{"UserCodeEqualToAnotherRowOfThePage", 1, nullptr, 0, "7777", true},
        CodeCase{"UserCodeEqualToATimeZonePassword", 1,
                 [] { SetWord(cfg::time_zone_password + 4 * 7, Packed("2468")); }, 2, "2468",
                 true},
        CodeCase{"TheUsersOwnStoredCodeIsNoConflict", 1,
                 [] { SetWord(cfg::user_code, Packed("1111")); }, 0, "1111", false},
        CodeCase{"DuressDigitBeginsAUserCode", 1, [] { SetWord(cfg::duress_digit, 5); }, 0,
                 "5123", true},
        CodeCase{"DuressDigitDoesNotRefuseTheInstallerCode", 310,
                 [] { SetWord(cfg::duress_digit, 5); }, 0, "5123", false},
        CodeCase{"InstallerCodeEqualToAUserCode", 310,
                 [] { SetWord(cfg::user_code + 4 * 20, Packed("1234")); }, 0, "1234", true},
        CodeCase{"RemotePasswordOfEightZeros", 236, nullptr, 0, "00000000", true},
        CodeCase{"RemotePasswordEmpty", 236, nullptr, 0, "", true},
        CodeCase{"RemotePasswordOfThreeDigitsWithoutLimit", 236, nullptr, 0, "123", true},
        CodeCase{"RemotePasswordOfFourDigits", 236, nullptr, 0, "0123", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The value to come back to is the last one accepted, not the one the page opened with: 1111 gives
// way to 9999, then 4321 is refused as the installer code and 9999 returns.
TEST_F(PageTest, ARefusalRestoresTheLastAcceptedEntry) {
    NoStoredCodes();
    SetWord(cfg::installer_code, Packed("4321"));
    CWizardValuesDlg page(nullptr);
    page.m_itemKind = 14;
    page.m_itemNumber = 1;
    page.SetValueCount(2);
    page.m_values[0] = "1111";
    Run(page, [&] {
        TypeInto(0, 1, QStringLiteral("9999"));
        TypeInto(0, 1, QStringLiteral("4321"));
        EXPECT_EQ(Text(0, 1), "9999");
        Picture(QStringLiteral("wizard_code_refused"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(page.m_values[0], "9999");
    EXPECT_TRUE(page.IsModified()) << "the refused edit was committed before the check";
}

// A number out of range is not refused like a code: 300 turns into 255 at once and no box appears.
// The bounds are set per row, so each row needs its own.
TEST_F(PageTest, ADelayAboveItsBoundBecomesTheBound) {
    CWizardValuesDlg page(nullptr);
    page.m_itemKind = 21;
    page.m_rowFormat = "Area %d : ";
    page.SetValueCount(4);
    for (int i = 0; i < 4; ++i) {
        page.m_values[size_t(i)] = "30";
        page.m_min[size_t(i)] = 0;
        page.m_max[size_t(i)] = 255;
    }
    Run(page, [&] {
        TypeInto(1, 1, QStringLiteral("300"));
        EXPECT_EQ(Text(1, 1), "255");
        TypeInto(2, 1, QStringLiteral("45"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_TRUE(boxes.Boxes().empty()) << "corrected without a message";
    EXPECT_EQ(page.m_values[1], "255");
    EXPECT_EQ(page.m_values[2], "45");
    EXPECT_EQ(page.m_values[0], "30");
}

// Rows are filtered by their channel's stored type, read from the configuration, so the types have
// to be set before the page runs. The row formats only label the rows.
TEST_F(PageTest, PhoneNumbersLoseLettersServerAddressesKeepThem) {
    SetWord(cfg::alt_flags_channel_type, 4);      // channel 1: CID PSTN
    SetWord(cfg::alt_flags_channel_type + 4, 1);  // channel 2: TCP-IP
    CWizardValuesDlg page(nullptr);
    page.m_itemKind = 44;
    page.m_itemNumber = 202;
    page.SetValueCount(3);
    page.m_rowFormats[0] = "Channel %d phone number : ";
    page.m_rowFormats[1] = "Channel %d server address : ";
    page.m_rowFormats[2] = "Channel %d phone number : ";
    page.m_values[0] = "03-555x";
    page.m_values[2] = "";
    Run(page, [&] {
        EXPECT_EQ(Text(0, 1), "03-555") << "filtered when shown";
        TypeInto(1, 1, QStringLiteral("alarm.example.net"));
        // The plus sign, spaces, brackets and hyphen stay; only the letters at the end go.
        TypeInto(2, 1, QStringLiteral("+972 (3) 55-12ab"));
        EXPECT_EQ(Text(2, 1), "+972 (3) 55-12");
        EXPECT_EQ(Text(0, 0), "Channel 1 phone number : ");
        Picture(QStringLiteral("wizard_phone_numbers"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(page.m_values[1], "alarm.example.net");
    EXPECT_EQ(page.m_values[2], "+972 (3) 55-12");
}

// The device may be on the page, in onPage, or in the stored list beyond its rows, at storedIndex;
// the check has to look in both places.
struct IdCase {
    const char* name;
    int itemNumber;
    int rows;
    QByteArray onPage[4];
    int storedIndex;  // a device of the list off the page, or -1
    uint32_t storedId;
    int row;
    const char* typed;
    bool refused;
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

class Identifiers : public PageTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(Identifiers, ADeviceInUseIsRefused) {
    const IdCase& c = GetParam();
    uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    // Item 177 is checked against the radio zones, the other item used here against the pendants;
    // the two lists are separate.
    const uint32_t list = c.itemNumber == 177 ? paneldata::stat::RadioZoneIDsList
                                              : paneldata::stat::PendantIDsList;
    // FF in all 96 bytes empties the 32 places, so only the device planted next can clash.
    std::memset(stat + list, 0xFF, 96);
    // Three bytes, low one first: 4242 is 0x1092 and is stored as 92 10 00.
    if (c.storedIndex >= 0)
        for (int b = 0; b < 3; ++b)
            stat[list + 3 * uint32_t(c.storedIndex) + uint32_t(b)] = uint8_t(c.storedId >> (8 * b));
    CWizardValuesDlg page(nullptr);
    page.m_itemKind = 40;
    page.m_itemNumber = c.itemNumber;
    page.m_rowFormat = "Device %d ID : ";
    page.SetValueCount(c.rows);
    // A case gives texts for four rows at most; on a page of 32 the rest keep the page's defaults.
    for (int i = 0; i < c.rows && i < 4; ++i) {
        page.m_values[size_t(i)] = c.onPage[i];
        page.m_min[size_t(i)] = 0;
        // 16777214 is 0xFFFFFE, one below the all-FF pattern that marks an empty place.
        page.m_max[size_t(i)] = 16777214;
    }
    Run(page, [&] {
        TypeInto(c.row, 1, QString::fromLatin1(c.typed));
        ClickButton(IDC_NEXT);
    });
    if (c.refused) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Device already in use"));
        EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
        EXPECT_EQ(page.m_values[size_t(c.row)], c.onPage[c.row]);
    } else {
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

// Identifiers are compared as numbers, so 0100 equals 100. Zero and an empty row may repeat, since
// neither names a device, and a row's own stored device is no conflict. The pendant page shows 4
// users, so the one at index 8 is found only in the stored list.
INSTANTIATE_TEST_SUITE_P(
    Devices, Identifiers,
    ::testing::Values(
        IdCase{"SameNumberOnAnotherRow", 177, 32, {"100", "", "", ""}, -1, 0, 2, "100", true},
        IdCase{"LeadingZerosAreTheSameNumber", 177, 32, {"100", "", "", ""}, -1, 0, 3, "0100",
               true},
        IdCase{"ZeroStaysFree", 177, 32, {"0", "", "", ""}, -1, 0, 1, "0", false},
        IdCase{"AnEmptyRowBesideAnotherIsFree", 177, 32, {"", "5", "", ""}, -1, 0, 1, "", false},
        IdCase{"APendantOfAUserOffThePage", 27, 4, {"", "", "", ""}, 8, 4242, 0, "4242", true},
        IdCase{"AnotherPendantNumber", 27, 4, {"", "", "", ""}, 8, 4242, 0, "4243", false},
        IdCase{"TheRowsOwnStoredDeviceIsNoConflict", 27, 4, {"77", "", "", ""}, 0, 77, 0, "77",
               false}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid grows with its rows up to eight; from nine on it keeps that height and scrolls.
TEST_F(PageTest, AShortListShrinksTheGridCentredInTheBand) {
    // Runs a page with the given number of rows and hands back the measures, which can be taken
    // only while the page is open.
    auto gridOf = [&](int rows, int* height, int* valueWidth, bool* centred) {
        CWizardValuesDlg page(nullptr);
        page.m_itemKind = 6;
        page.m_rowFormat = "Name %d : ";
        page.SetValueCount(rows);
        Run(page, [&] {
            CRect band;
            page.GetBand(0, &band);
            // QRect::bottom() is top + height - 1, so the gap below the grid takes one more off;
            // the two gaps may differ by 1 when the spare height is odd.
            const QRect g = page.Grid()->geometry();
            *height = g.height();
            *valueWidth = page.Grid()->GetColumnWidth(1);
            *centred = std::abs((g.top() - band.top) - (band.bottom - g.bottom() - 1)) <= 1 &&
                       g.left() == 10 && g.width() == band.Width() - 20;
            EXPECT_EQ(page.Grid()->GetColumnFormat(0), LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH);
            Picture(QStringLiteral("wizard_values_%1_rows").arg(rows));
            ClickButton(IDC_NEXT);
        });
    };
    int h3 = 0, h8 = 0, h9 = 0, w3 = 0, w8 = 0, w9 = 0;
    bool c3 = false, c8 = false, c9 = false;
    gridOf(3, &h3, &w3, &c3);
    gridOf(8, &h8, &w8, &c8);
    gridOf(9, &h9, &w9, &c9);
    EXPECT_LT(h3, h8);
    EXPECT_TRUE(c3);
    EXPECT_TRUE(c8);
    // The ninth row adds no height, but its scroll bar takes width from the value column, while
    // three and eight rows leave that column equally wide.
    EXPECT_EQ(h8, h9);
    EXPECT_EQ(w3, w8);
    EXPECT_LT(w9, w8) << "room for the scroll bar";
}

}  // namespace
