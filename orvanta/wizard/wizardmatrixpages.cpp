/*
 * Shows tables of account numbers or check boxes in the wizard's grid and keeps them in step with
 * arrays in the page. Each page's OnInitDialog runs the base setup, sizes the grid, adds columns,
 * then rows, and ends in FocusFirstCell, which fills the cells from the members; these must
 * therefore be loaded before the page opens. ApplyPage moves values both ways, shifting indexes
 * past the label column and any header row. Where a page has a rule for its cells, OnNotify copies
 * the grid in, corrects the array and writes it back.
 */
#include "orvanta/wizard/wizardmatrixpages.h"

#include <algorithm>

#include "orvanta/controls/listconstants.h"
#include "orvanta/uiservices.h"
#include "orvanta/wizard/wizardcolumns.h"
#include "paneldata/fields.h"

namespace {

constexpr int kReportChannelsText = 397;
constexpr int kAreaText = 94;
constexpr int kMatrixRowHeight = 22;
constexpr int kSingleBitRowHeight = 24;
constexpr int kAccountDigits = 6;
constexpr int kLabelFormat = LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH;
constexpr int kCellFormat = LVCFMT_CENTER | LVCFMT_FIXED_WIDTH;

// Gives null for other controls, other notifications, the header row and the label column. Callers
// still check the upper bounds before they index their arrays with row - 1 and col - 1.
const NMSMARTCELL* ChangedMatrixCell(const NMHDR* hdr) {
    if (hdr->idFrom != uintptr_t(IDC_WIZARD_GRID) || hdr->code != EGN_CELLCHANGED)
        return nullptr;
    const auto* nm = reinterpret_cast<const NMSMARTCELL*>(hdr);
    return nm->row >= 1 && nm->col >= 1 ? nm : nullptr;
}

// The label column of the channel pages: a third of the client width and a pixel, but never
// so wide that the columns overrun the client width, where a horizontal scroll bar would take
// the room of the last row.
int LabelColumnWidth(int clientWidth, int matrixWidth) {
    // At a client width of 402 with four columns of 67, the third gives 402 - 268 + 1 = 135 but
    // only 134 is left, so the label column gets 134.
    return std::min(clientWidth - clientWidth * 2 / 3 + 1, clientWidth - matrixWidth);
}

void SetRowHeight(MEASUREITEMSTRUCT* item, int height) {
    if (item)
        item->itemHeight = UINT(height);
}

}  // namespace

// Call after the base OnInitDialog: centring needs its band, and the font height set here replaces
// the one it set.
void CWizardMatrixDlg::LayoutGrid(int extraHeight, int fontHeight) {
    CentreGridInBand(m_grid->height() + extraHeight);
    m_grid->SetFontHeight(fontHeight);
    m_grid->SetRightAlignFirstColumn(TRUE);
}

// The columns must exist already. asText is for check box columns, whose header cells would
// otherwise take the column's kind instead of showing a number.
void CWizardMatrixDlg::AddHeaderRow(int columns, bool asText) {
    m_grid->InsertItem(0, QByteArray());
    for (int c = 0; c < columns; ++c) {
        SetCellText(0, c + 1, QByteArray::number(c + 1));
        m_grid->SetCellEditable(0, c + 1, FALSE);
        if (asText)
            m_grid->SetCellKind(0, c + 1, EGC_TEXT);
    }
}

void CWizardMatrixDlg::AddMatrixRows(int rows) {
    const int first = FirstMatrixRow();
    for (int r = 0; r < rows; ++r)
        m_grid->InsertItem(first + r, FormatNumberText(m_rowFormat.constData(), r + 1));
}

// The order matters: the columns are fitted to the widest content, so the cells need their values
// first.
void CWizardMatrixDlg::FocusFirstCell() {
    ApplyPage(FALSE);
    FitColumnsToContent(m_grid);
    m_grid->SetFocusRow(FirstMatrixRow());
    m_grid->SetFocusColumn(1);
}

// Account numbers.

BOOL CWizardAccNumbDlg::OnInitDialog() {
    CWizardBaseDlg::OnInitDialog();
    LayoutGrid(10, -14);
    // Read after LayoutGrid, which gives the grid its final width.
    const int w = m_grid->GetClientRect().Width();
    m_grid->InsertColumn(0, PanelTextBytes(kReportChannelsText), kLabelFormat,
                         LabelColumnWidth(w, kAreas * (w * 2 / 12)), 0, FALSE, EGC_TEXT);
    for (int c = 0; c < kAreas; ++c)
        m_grid->InsertColumn(c + 1, FormatNumberText(PanelTextBytes(kAreaText).constData(), c + 1),
                             kCellFormat, w * 2 / 12, c + 1, TRUE, EGC_HEX);
    m_grid->SetTextLimit(kAccountDigits);
    AddHeaderRow(kAreas, false);
    AddMatrixRows(kChannels);
    FocusFirstCell();
    return TRUE;
}

BOOL CWizardAccNumbDlg::ApplyPage(BOOL save) {
    for (int r = 0; r < kChannels; ++r)
        for (int c = 0; c < kAreas; ++c) {
            QByteArray& account = m_accounts[size_t(r)][size_t(c)];
            if (save)
                account = CellText(r + 1, c + 1);
            else
                SetCellText(r + 1, c + 1, account);
        }
    return TRUE;
}

void CWizardAccNumbDlg::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    SetRowHeight(item, kMatrixRowHeight);
}

// Lower case is accepted and other characters are dropped: "1a2f" becomes "12F", and "aa" leaves
// nothing and becomes "0".
QByteArray CWizardAccNumbDlg::FilterAccount(const QByteArray& text) {
    // "A" is no digit of an account number.
    QByteArray out;
    for (char ch : text.toUpper())
        if ((ch >= '0' && ch <= '9') || (ch >= 'B' && ch <= 'F'))
            out += ch;
    return out.isEmpty() ? QByteArray("0") : out;
}

LRESULT CWizardAccNumbDlg::OnNotify(const NMHDR* hdr) {
    const NMSMARTCELL* nm = ChangedMatrixCell(hdr);
    if (!nm || nm->row > kChannels || nm->col > kAreas)
        return 0;
    ApplyPage(TRUE);
    // Only the changed account is filtered; the others go back to the grid as they were read.
    QByteArray& account = m_accounts[size_t(nm->row - 1)][size_t(nm->col - 1)];
    account = FilterAccount(account);
    ApplyPage(FALSE);
    return 0;
}

// Back-up channels.

BOOL CWizardChBackupDlg::OnInitDialog() {
    CWizardBaseDlg::OnInitDialog();
    LayoutGrid(10, -14);
    const int w = m_grid->GetClientRect().Width();
    m_grid->InsertColumn(0, PanelTextBytes(kReportChannelsText), kLabelFormat,
                         LabelColumnWidth(w, kChannels * (w * 2 / 24)), 0, FALSE, EGC_TEXT);
    for (int c = 0; c < kChannels; ++c)
        m_grid->InsertColumn(c + 1, FormatNumberText(PanelTextBytes(kAreaText).constData(), c + 1),
                             kCellFormat, w * 2 / 24, c + 1, TRUE, EGC_CHECK);
    AddHeaderRow(kChannels, true);
    AddMatrixRows(kChannels);
    // A channel does not back itself up, and only an inactive channel backs up another.
    const uint32_t active = paneldata::Load32(paneldata::CurrentCfg + paneldata::cfg::Active_Channel);
    // With channels 1 and 3 active (bits 0 and 2), columns 1 and 3 are locked in every row, and
    // row 2 also locks column 2. This stops editing only: ApplyPage still copies locked cells both
    // ways.
    for (int r = 0; r < kChannels; ++r)
        for (int c = 0; c < kChannels; ++c)
            if (c == r || (active >> c & 1u))
                m_grid->SetCellEditable(r + 1, c + 1, FALSE);
    FocusFirstCell();
    return TRUE;
}

// Any text but "0" counts as set, even an empty cell, so the cells must be filled before the first
// save.
BOOL CWizardChBackupDlg::ApplyPage(BOOL save) {
    for (int r = 0; r < kChannels; ++r)
        for (int c = 0; c < kChannels; ++c) {
            bool& bit = m_backup[size_t(r)][size_t(c)];
            if (save)
                bit = CellText(r + 1, c + 1) != "0";
            else
                SetCellText(r + 1, c + 1, bit ? "1" : "0");
        }
    return TRUE;
}

void CWizardChBackupDlg::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    SetRowHeight(item, kMatrixRowHeight);
}

LRESULT CWizardChBackupDlg::OnNotify(const NMHDR* hdr) {
    const NMSMARTCELL* nm = ChangedMatrixCell(hdr);
    if (!nm || nm->row > kChannels || nm->col > kChannels)
        return 0;
    ApplyPage(TRUE);
    // A channel has at most one back-up channel.
    auto& row = m_backup[size_t(nm->row - 1)];
    // The box just ticked wins: if channel 3 had 5 and the user ticks 6, 5 is cleared. Unticking
    // leaves the other boxes alone.
    if (row[size_t(nm->col - 1)])
        for (int c = 0; c < kChannels; ++c)
            if (c != nm->col - 1)
                row[size_t(c)] = false;
    ApplyPage(FALSE);
    return 0;
}

// Bit options.

void CWizardBitArray::SetDimensions(int rows, int bits) {
    m_rowCount = std::clamp(rows, 0, kMaxRows);
    m_bitCount = std::clamp(bits, 0, kMaxBits);
}

BOOL CWizardBitArray::OnInitDialog() {
    CWizardBaseDlg::OnInitDialog();
    const bool header = HasHeaderRow();
    LayoutGrid(header ? 6 : 0, header ? -14 : -15);
    int w2 = m_grid->GetClientRect().Width();
    // Past 8 rows, room is kept for a vertical scroll bar so that it does not cover the last
    // column.
    if (m_rowCount > 8)
        w2 -= ScrollBarWidth();
    // For a width of 300, 8 bits get 200 pixels, 25 each, and the labels 99; 4 bits get 150, 37
    // each, and the labels 149. With no bits the loop never divides by m_bitCount.
    const int a = m_bitCount > 4 ? w2 * 2 / 3 : w2 / 2;
    m_grid->InsertColumn(0, QByteArray(), kLabelFormat, w2 - a - 1, 0, FALSE, EGC_TEXT);
    for (int c = 0; c < m_bitCount; ++c)
        m_grid->InsertColumn(c + 1, QByteArray(), kCellFormat, a / m_bitCount, c + 1, TRUE,
                             EGC_CHECK);
    if (header)
        AddHeaderRow(m_bitCount, true);
    AddMatrixRows(m_rowCount);
    FocusFirstCell();
    return TRUE;
}

BOOL CWizardBitArray::ApplyPage(BOOL save) {
    // Rows start at FirstMatrixRow here, not at a fixed 1, because this page can lack a header.
    const int first = FirstMatrixRow();
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_bitCount; ++c) {
            bool& bit = m_bits[size_t(r)][size_t(c)];
            if (save)
                bit = CellText(first + r, c + 1) != "0";
            else
                SetCellText(first + r, c + 1, bit ? "1" : "0");
        }
    return TRUE;
}

void CWizardBitArray::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    SetRowHeight(item, m_bitCount == 1 ? kSingleBitRowHeight : kMatrixRowHeight);
}
