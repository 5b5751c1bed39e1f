#pragma once
// The page base of the Quick Configuration wizard: a description line, the editable grid in a
// lighter band, and "<< Prev", "Next >>" or "DONE". A page ends with 1130 (Next), 1131 (Prev),
// 1 (DONE) or 2 (Cancel); the first three have copied the grid into the page's members.

#include <QByteArray>
#include <QString>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/controls/myeditgrid.h"
#include "orvanta/customdlg.h"

inline constexpr UINT IDD_WIZARD_PAGE = 1132;
inline constexpr int IDC_WIZARD_GRID = 1235;
inline constexpr int IDC_WIZARD_DESCRIPTION = 1036;

class CWizardBaseDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CWizardBaseDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnNext() override;
    void OnPrev() override;
    void DoDataExchange(bool save) override;
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // save TRUE copies the grid into the page's members, FALSE shows the members.
    virtual BOOL ApplyPage(BOOL save);
    // The grid's row height; the base gives 24 pixels.
    virtual void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* item);

    // A cell change was committed on this page.
    BOOL IsModified() const { return m_grid->IsModified(); }
    CMyEditGrid* Grid() const { return m_grid; }

    QString m_description;
    bool m_lastPage = false;
    bool m_hasPrev = true;
    BYTE m_charset = 1;

protected:
    // Places the grid at x 10, as wide as band 0 less 20, of the height given, centred in the
    // band vertically.
    void CentreGridInBand(int height);
    // A cell's text in the grid, and the text set into a cell.
    QByteArray CellText(int row, int col) const { return m_grid->GetItemText(row, col); }
    void SetCellText(int row, int col, const QByteArray& text) {
        m_grid->SetItemText(row, col, text);
    }
    // The width of a vertical scroll bar.
    int ScrollBarWidth() const;

    CMyEditGrid* m_grid;
};

// A LanguageTexts text in the interface language, as its bytes and as text.
QByteArray PanelTextBytes(int number);
QString PanelTextString(int number);
// Text of the interface language's code page, and back.
QString DecodeInterfaceText(const QByteArray& bytes);
QByteArray EncodeInterfaceText(const QString& text);
