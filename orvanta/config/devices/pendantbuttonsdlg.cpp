/*
 * Edits the five button commands of one user's pendant, using the base class for the rows. Rows
 * yields the same cells for loading and storing, as long as m_userIndex stays unchanged.
 */
#include "orvanta/config/devices/pendantbuttonsdlg.h"

#include <QLabel>

#include "orvanta/config/devices/paneltext.h"
#include "orvanta/uiservices.h"
#include "paneldata/fields.h"

namespace {

constexpr int kPendantCommandCount = 34;
constexpr int kFirstImage = 162;

}  // namespace

CPendantButtonsDlg::CPendantButtonsDlg(QWidget* parent) : CCommandBoxesDlg(161, parent) {
    setWindowTitle(QStringLiteral("Pendant Buttons"));
    AddRows(kRows);
}

// Each row has 32 words, one per user: row 2 of user 5 is at 256 + 20 = 276.
uint32_t CPendantButtonsDlg::CellOffset(int row, int user) {
    return paneldata::cfg::pendant_buttons + 128 * uint32_t(row) + 4 * uint32_t(user);
}

std::vector<CommandButtonRow> CPendantButtonsDlg::Rows() const {
    std::vector<CommandButtonRow> rows = RowIds(kRows);
    for (int r = 0; r < kRows; ++r) {
        rows[size_t(r)].image = kFirstImage + r;
        rows[size_t(r)].cell = CellOffset(r, m_userIndex);
    }
    return rows;
}

BOOL CPendantButtonsDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(PanelStringWithNumber(281, m_userIndex + 1));
    std::vector<QString> names;
    for (int code = 0; code < kPendantCommandCount; ++code) {
        QString name;
        GetPendantCommandName(code, &name);
        // Added even when empty, so that the list index remains the code.
        names.push_back(name);
    }
    LoadRows(Rows(), names);
    // 1051 is the first row's picture and 1100 the fifth row's list; the band encloses all rows
    // between them.
    const CRect icon = GetControlRect(1051);
    const CRect lastBox = GetControlRect(1100);
    AddBand(0, icon.top - 5, GetClientRect().Width(), lastBox.bottom - icon.top + 15);
    return TRUE;
}

void CPendantButtonsDlg::OnOK() {
    StoreRows(Rows());
    CCustomDlg::OnOK();
}
