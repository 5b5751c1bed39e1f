/*
 * Shows one grid row per report channel and takes back an edit that leaves two active channels
 * with types that exclude each other. The arrays of active flags and type indices are the page's
 * data: ApplyPage(FALSE) writes them into the cells and ApplyPage(TRUE) reads them back. A cell
 * change reads the whole grid, tests the changed row, and then either restores that row or records
 * its type as the new fallback. The channel count, flags and types have to be set before
 * OnInitDialog, which builds the rows from them.
 */
#include "orvanta/wizard/wizardrepchnltypedlg.h"

#include "orvanta/controls/listconstants.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/uiservices.h"
#include "orvanta/wizard/wizardcolumns.h"

namespace {

// Indices into ChannelTypeTexts, as m_types holds them, not the type words 1 << index.
constexpr int kTcpIp = 0;
constexpr int kGprs = 1;
constexpr int kCidGsm = 3;
constexpr int kTcpIpWithGprsText = 67;
constexpr int kCidGsmWithGprsText = 68;
constexpr int kWarningCaption = 12;
constexpr int kActiveWidth = 37;

// Matches in either order, because the changed row may hold either type of the pair.
bool IsPair(int a, int b, int x, int y) {
    return (a == x && b == y) || (a == y && b == x);
}

}  // namespace

CWizardRepChnlTypeDlg::CWizardRepChnlTypeDlg(QWidget* parent) : CWizardBaseDlg(parent) {}

BOOL CWizardRepChnlTypeDlg::OnInitDialog() {
    CWizardBaseDlg::OnInitDialog();
    m_grid->SetFontHeight(-15);
    m_grid->SetListFontHeight(-14);
    m_grid->SetRightAlignFirstColumn(TRUE);
    // From 8 rows up, room for the scroll bar is kept free. With w = 500 and sb = 17 the columns
    // get 192, 37 and 252, which stays within the 483 left.
    const int sb = m_channelCount >= 8 ? ScrollBarWidth() : 0;
    const int w = m_grid->GetClientRect().Width();
    m_grid->InsertColumn(0, "Descr", LVCFMT_RIGHT | LVCFMT_FIXED_WIDTH, (w - sb) * 2 / 5 - 1, 0,
                         FALSE, EGC_TEXT);
    m_grid->InsertColumn(1, "Activ", LVCFMT_CENTER | LVCFMT_FIXED_WIDTH, kActiveWidth, 1, TRUE,
                         EGC_CHECK);
    m_grid->InsertColumn(2, "CType", LVCFMT_LEFT | LVCFMT_FIXED_WIDTH,
                         (w - sb) * 3 / 5 - kActiveWidth, 2, TRUE, EGC_LIST);
    m_grid->SetTextLimit(m_textLimit);
    for (int i = 0; i < m_channelCount; ++i) {
        m_grid->InsertItem(i, FormatNumberText(m_rowFormat.constData(), i + 1));
        // Seeds the fallback, so that the first refused type change has a type to return to.
        m_prevTypes[size_t(i)] = m_types[size_t(i)];
    }
    ApplyPage(FALSE);
    FitColumnsToContent(m_grid);
    m_grid->SetFocusRow(0);
    m_grid->SetFocusColumn(2);
    return TRUE;
}

BOOL CWizardRepChnlTypeDlg::ApplyPage(BOOL save) {
    for (int row = 0; row < m_channelCount; ++row) {
        const size_t i = size_t(row);
        if (save) {
            m_active[i] = CellText(row, 1) != "0";
            const QByteArray type = CellText(row, 2);
            // The cell holds only text, so the index is found by comparison; a text that matches
            // no entry leaves m_types as it was.
            for (int k = 0; k < kChannelTypeCount; ++k) {
                if (type == PanelTextBytes(ChannelTypeTexts[k])) {
                    m_types[i] = k;
                    break;
                }
            }
        } else {
            SetCellText(row, 1, m_active[i] ? "1" : "0");
            const int type = m_types[i];
            SetCellText(row, 2,
                        type >= 0 && type < kChannelTypeCount ? PanelTextBytes(ChannelTypeTexts[type])
                                                              : QByteArray());
        }
    }
    return TRUE;
}

LRESULT CWizardRepChnlTypeDlg::OnNotify(const NMHDR* hdr) {
    if (hdr->idFrom != uintptr_t(IDC_WIZARD_GRID))
        return 0;
    if (hdr->code == EGN_FILLOPTIONS) {
        m_grid->ClearOptions();
        for (int text : ChannelTypeTexts) m_grid->AddOption(PanelTextBytes(text));
    } else if (hdr->code == EGN_CELLCHANGED) {
        const auto* nm = reinterpret_cast<const NMSMARTCELL*>(hdr);
        OnCellChanged(nm->row, nm->col);
    }
    return 0;
}

int CWizardRepChnlTypeDlg::ConflictText(int row) const {
    const size_t r = size_t(row);
    // Both channels must be active to conflict, so an inactive row yields 0 whatever its type.
    for (int k = 0; k < std::min(m_channelCount, 8); ++k) {
        if (k == row || !m_active[size_t(k)] || !m_active[r])
            continue;
        const int a = m_types[r], b = m_types[size_t(k)];
        if (IsPair(a, b, kTcpIp, kGprs))
            return kTcpIpWithGprsText;
        if (IsPair(a, b, kGprs, kCidGsm))
            return kCidGsmWithGprsText;
    }
    return 0;
}

void CWizardRepChnlTypeDlg::OnCellChanged(int row, int col) {
    if (row < 0 || row >= m_channelCount)
        return;
    // ConflictText looks at the arrays, not the cells, so the edit must be read back first.
    ApplyPage(TRUE);
    const size_t r = size_t(row);
    if (const int text = ConflictText(row)) {
        ShowMessageBox(nullptr, InterfaceText(text) + QStringLiteral("\r\n"),
                       InterfaceText(kWarningCaption), MB_OK | MB_ICONWARNING);
        // Only the edited half is undone: a new type returns to the last accepted one, while a
        // newly ticked box is cleared and the type stays.
        if (col == 2)
            m_types[r] = m_prevTypes[r];
        else
            m_active[r] = false;
        ApplyPage(FALSE);
        return;
    }
    // Reached for inactive channels too, so a type chosen while the box is off also becomes the
    // fallback.
    m_prevTypes[r] = m_types[r];
}
