/*
 * Edits date, time, daylight saving and GMT zone as four rows of one grid, each row with its own
 * kind of cell. The members hold the values: ApplyPage(FALSE) formats them into column 1 and
 * ApplyPage(TRUE) parses them back. The zone travels as text, so GmtZoneText and GmtZoneFromText
 * must stay exact inverses over the offered range.
 */
#include "orvanta/wizard/wizardsysdatedlg.h"

#include <cstdio>
#include <cstdlib>

#include "orvanta/controls/listconstants.h"
#include "orvanta/wizard/wizardcolumns.h"

namespace {

constexpr int kRowHeight = 28;
constexpr int kGridClientHeight = 116;  // four rows of 28 and 4
constexpr int kDateRow = 0;
constexpr int kTimeRow = 1;
constexpr int kDaylightRow = 2;
constexpr int kZoneRow = 3;

}  // namespace

// The sign is written apart from the absolute number, so that +5 gets its plus: -3 gives "GMT -3"
// and 0 gives "GMT 0".
QByteArray GmtZoneText(int zone) {
    const char* sign = zone < 0 ? "-" : zone > 0 ? "+" : "";
    return QByteArray("GMT ") + sign + QByteArray::number(std::abs(zone));
}

// Skips "GMT " and lets atoi read the sign: "GMT +5" leaves "+5", which is 5. A text of four
// characters or fewer gives 0.
int GmtZoneFromText(const QByteArray& text) {
    return std::atoi(text.mid(4).constData());
}

CWizardSysdateDlg::CWizardSysdateDlg(QWidget* parent) : CWizardBaseDlg(parent) {}

BOOL CWizardSysdateDlg::OnInitDialog() {
    CWizardBaseDlg::OnInitDialog();
    // Outer height less client height is the frame, so the sum makes the client area exactly
    // kGridClientHeight.
    CentreGridInBand(m_grid->height() - m_grid->GetClientRect().Height() + kGridClientHeight);
    m_grid->SetFontHeight(-15);
    m_grid->SetListFontHeight(-15);
    m_grid->SetRightAlignFirstColumn(TRUE);
    const int w = m_grid->GetClientRect().Width();
    m_grid->InsertColumn(0, "Descr", LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH, w / 2 - 1, 0, FALSE,
                         EGC_TEXT);
    m_grid->InsertColumn(1, "Value", LVCFMT_CENTER | LVCFMT_FIXED_WIDTH, w / 3, 1, TRUE, EGC_TEXT);
    m_grid->InsertColumn(2, "Gap", LVCFMT_LEFT | LVCFMT_FIXED_WIDTH, w / 6, 2, FALSE, EGC_TEXT);
    // The entries refer to the label members without copying them, and their order must match
    // kDateRow to kZoneRow.
    const struct {
        const QByteArray& label;
        int kind;
    } rows[] = {{m_dateLabel, EGC_DATE},
                {m_timeLabel, EGC_TIME},
                {m_daylightLabel, EGC_CHECK},
                {m_zoneLabel, EGC_LIST}};
    for (int i = 0; i < 4; ++i) {
        m_grid->InsertItem(i, rows[i].label);
        m_grid->SetCellKind(i, 1, rows[i].kind);
    }
    ApplyPage(FALSE);
    FitColumnsToContent(m_grid);
    m_grid->SetFocusRow(0);
    m_grid->SetFocusColumn(1);
    return TRUE;
}

BOOL CWizardSysdateDlg::ApplyPage(BOOL save) {
    if (!save) {
        // The field order and separators here must agree with the sscanf patterns below.
        SetCellText(kDateRow, 1, m_time.toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
        SetCellText(kTimeRow, 1, m_time.toString(QStringLiteral("HH:mm:ss")).toLatin1());
        SetCellText(kDaylightRow, 1, m_daylightSaving ? "1" : "0");
        SetCellText(kZoneRow, 1, GmtZoneText(m_gmtZone));
        return TRUE;
    }
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    const bool dateRead =
        std::sscanf(CellText(kDateRow, 1).constData(), "%d.%d.%d", &day, &month, &year) == 3;
    const bool timeRead =
        std::sscanf(CellText(kTimeRow, 1).constData(), "%d:%d:%d", &hour, &minute, &second) == 3;
    // The cells hold what the pickers or this page wrote; anything else keeps the time.
    const QDateTime time(QDate(year, month, day), QTime(hour, minute, second));
    // Date and time are accepted or refused as one value: 31.02.2024 leaves the time of day
    // unchanged too. The switch and the zone are read either way.
    if (dateRead && timeRead && time.isValid())
        m_time = time;
    m_daylightSaving = CellText(kDaylightRow, 1) != "0";
    m_gmtZone = GmtZoneFromText(CellText(kZoneRow, 1));
    return TRUE;
}

void CWizardSysdateDlg::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    if (item)
        item->itemHeight = kRowHeight;
}

LRESULT CWizardSysdateDlg::OnNotify(const NMHDR* hdr) {
    if (hdr->idFrom != uintptr_t(IDC_WIZARD_GRID))
        return 0;
    // From -12 to 13 this is 26, the number of options the loop below adds.
    if (hdr->code == EGN_GETOPTIONCOUNT)
        return kGmtZoneLast - kGmtZoneFirst + 1;
    if (hdr->code == EGN_FILLOPTIONS) {
        m_grid->ClearOptions();
        for (int zone = kGmtZoneFirst; zone <= kGmtZoneLast; ++zone)
            m_grid->AddOption(GmtZoneText(zone));
    }
    return 0;
}
