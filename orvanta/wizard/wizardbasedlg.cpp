/*
 * Builds the frame the wizard's pages share and turns its buttons into dialog results. The
 * constructor creates the controls; OnInitDialog then adds the band and picks the buttons from
 * m_lastPage and m_hasPrev, so these and m_charset must be set before the page opens. Next, Prev
 * and DONE pass the grid through the virtual ApplyPage before the base class ends the dialog,
 * while Cancel skips that copy. The text helpers look up the interface language at each call.
 */
#include "orvanta/wizard/wizardbasedlg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "paneldata/languagetexts.h"

namespace {

constexpr int kPageWidth = 225;
constexpr int kPageHeight = 175;
constexpr int kBaseRowHeight = 24;
constexpr int kTitleText = 640;

}  // namespace

QByteArray PanelTextBytes(int number) {
    return QByteArray(paneldata::LanguageText(int(GetInterfaceLanguage()), number));
}

QString PanelTextString(int number) {
    return DecodeInterfaceText(PanelTextBytes(number));
}

QString DecodeInterfaceText(const QByteArray& bytes) {
    return DecodeCodePage(bytes, CodePageForLanguage(int(GetInterfaceLanguage())));
}

QByteArray EncodeInterfaceText(const QString& text) {
    return EncodeCodePage(text, CodePageForLanguage(int(GetInterfaceLanguage())));
}

CWizardBaseDlg::CWizardBaseDlg(QWidget* parent) : CCustomDlg(IDD_WIZARD_PAGE, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    SetTemplateSize(kPageWidth, kPageHeight);
    setWindowTitle(QStringLiteral("Quick Configuration"));
    // Report view without a column header: the headings never show.
    m_grid = new CMyEditGrid;
    m_grid->SetDlgCtrlID(IDC_WIZARD_GRID);
    m_grid->SetHeaderHeight(0);
    AddControl(IDC_WIZARD_GRID, m_grid, 7, 31, 211, 111);
    AddControl(IDC_PREV, new QPushButton(QStringLiteral("<< Prev")), 7, 155, 50, 14);
    auto* next = new QPushButton(QStringLiteral("Next >>"));
    next->setDefault(true);
    AddControl(IDC_NEXT, next, 168, 155, 50, 14);
    auto* description = new QLabel(QStringLiteral("Description"));
    description->setAlignment(Qt::AlignCenter);
    AddControl(IDC_WIZARD_DESCRIPTION, description, 7, 7, 211, 12);
    // DONE lies on the same rectangle as Next and starts hidden; OnInitDialog swaps the two on the
    // last page.
    auto* done = new QPushButton(QStringLiteral("DONE"));
    done->setDefault(true);
    AddControl(IDOK, done, 168, 155, 50, 14);
    done->hide();
}

void CWizardBaseDlg::DoDataExchange(bool save) {
    if (save)
        m_description = GetDlgItemText(IDC_WIZARD_DESCRIPTION);
    else
        SetDlgItemText(IDC_WIZARD_DESCRIPTION, m_description);
}

BOOL CWizardBaseDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    const CRect client = GetClientRect();
    const CRect prev = GetControlRect(IDC_PREV);
    const CRect description = GetControlRect(IDC_WIZARD_DESCRIPTION);
    // The band runs from 5 pixels below the description to 10 pixels above the buttons.
    AddBand(0, description.bottom + 5, client.Width(), prev.top - 15 - description.bottom);
    if (m_lastPage) {
        ShowDlgItem(IDC_NEXT, false);
        ShowDlgItem(IDOK, true);
    }
    if (!m_hasPrev)
        ShowDlgItem(IDC_PREV, false);
    // The page class answers for the row height from now on.
    m_grid->RemeasureItems();
    m_grid->SetCharset(m_charset);
    m_grid->SetFontHeight(-14);
    m_grid->SetListFontHeight(-14);
    setWindowTitle(PanelTextString(kTitleText));
    m_grid->setFocus();
    return TRUE;
}

BOOL CWizardBaseDlg::ApplyPage(BOOL save) {
    return UpdateData(save);
}

// A virtual call made while the base constructor runs lands here even for a page with its own
// override, hence the second measuring in OnInitDialog.
void CWizardBaseDlg::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    if (item)
        item->itemHeight = kBaseRowHeight;
}

LRESULT CWizardBaseDlg::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MEASUREITEM) {
        OnMeasureItem(int(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return CCustomDlg::WindowMessage(msg, wParam, lParam);
}

// The copy comes first because the base call ends the page. ApplyPage's result is ignored, so an
// override cannot keep the page open by returning FALSE.
void CWizardBaseDlg::OnNext() {
    ApplyPage(TRUE);
    CCustomDlg::OnNext();
}

void CWizardBaseDlg::OnPrev() {
    ApplyPage(TRUE);
    CCustomDlg::OnPrev();
}

void CWizardBaseDlg::OnOK() {
    // Enter with an open cell editor only commits the cell.
    if (m_grid->IsEditing()) {
        m_grid->EndEdit();
        return;
    }
    ApplyPage(TRUE);
    // Enter on an earlier page counts as Next. OnNext then copies the grid again, so
    // ApplyPage(TRUE) must bear running twice.
    if (m_lastPage)
        CCustomDlg::OnOK();
    else
        OnNext();
}

void CWizardBaseDlg::OnCancel() {
    // A close takes what was typed into an open cell, as Enter does; Esc in the cell has
    // dropped it already.
    if (m_grid->IsEditing())
        m_grid->EndEdit();
    // With no ApplyPage here, the members keep only what a page's own cell-change handler has
    // copied.
    EndDialog(IDCANCEL);
}

// Needs band 0, which OnInitDialog adds. In a band 200 high, a grid of 180 starts 10 pixels below
// the band's top; one of 220 starts 10 pixels above it, as nothing limits the height.
void CWizardBaseDlg::CentreGridInBand(int height) {
    CRect band;
    GetBand(0, &band);
    const int top = band.top + (band.Height() - height) / 2;
    m_grid->setGeometry(10, top, band.Width() - 20, height);
}

// Asks the style, so a page can reserve the room before a scroll bar shows.
int CWizardBaseDlg::ScrollBarWidth() const {
    return m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
}
