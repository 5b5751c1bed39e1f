/*
 * Edits the commands of one keypad's four function keys, using the base class for the rows. Rows
 * ties each key to its picture and configuration cell, and serves both loading and storing, so
 * m_keypadIndex must not change in between.
 */
#include "orvanta/config/devices/funcbuttonsdlg.h"

#include "orvanta/config/devices/keypadcommands.h"
#include "paneldata/fields.h"

namespace {

constexpr int kFirstImage = 167;

}  // namespace

CFuncButtonsDlg::CFuncButtonsDlg(QWidget* parent) : CCommandBoxesDlg(1110, parent) {
    // The template's caption stays the title; it is not translated.
    setWindowTitle(QStringLiteral("Functional Buttons"));
    AddRows(kRows);
}

// Each key has nine 4-byte words, one per keypad: key 2 of keypad 1 is at 72 + 4 = 76.
uint32_t CFuncButtonsDlg::CellOffset(int key, int keypad) {
    return paneldata::cfg::function_buttons + 36 * uint32_t(key) + 4 * uint32_t(keypad);
}

std::vector<CommandButtonRow> CFuncButtonsDlg::Rows() const {
    std::vector<CommandButtonRow> rows = RowIds(kRows);
    for (int r = 0; r < kRows; ++r) {
        // Keys 0 to 3 take images 167 to 170.
        rows[size_t(r)].image = kFirstImage + r;
        rows[size_t(r)].cell = CellOffset(r, m_keypadIndex);
    }
    return rows;
}

BOOL CFuncButtonsDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    std::vector<QString> names;
    for (int code = 0; code < kKeypadCommandCount; ++code) names.push_back(KeypadCommandName(code));
    LoadRows(Rows(), names);
    const int top = GetControlRect(1038).bottom + 3;
    AddBand(0, top, GetClientRect().Width(), GetControlRect(IDOK).top - top - 3);
    return TRUE;
}

void CFuncButtonsDlg::OnOK() {
    StoreRows(Rows());
    CCustomDlg::OnOK();
}
