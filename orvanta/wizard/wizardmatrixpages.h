#pragma once
// The wizard pages of a matrix with labelled rows and numbered columns: the account numbers
// of the report channels per area, the back-up channels of each channel, and the bit options
// of a step. Grid column 0 holds the labels; a header row of column numbers comes first
// where the page has one.

#include <array>

#include "orvanta/wizard/wizardbasedlg.h"

// What the three pages share: the layout, the header row and the labelled rows.
class CWizardMatrixDlg : public CWizardBaseDlg {
    Q_OBJECT
public:
    using CWizardBaseDlg::CWizardBaseDlg;

    QByteArray m_rowFormat;

protected:
    // Grid rows of the matrix begin below the header row, when there is one.
    int FirstMatrixRow() const { return HasHeaderRow() ? 1 : 0; }
    virtual bool HasHeaderRow() const { return true; }
    // Places the grid with extra height, and sets the fonts and the label column.
    void LayoutGrid(int extraHeight, int fontHeight);
    // The header row: numbers 1.. in each matrix column, not editable; check boxes become text.
    void AddHeaderRow(int columns, bool asText);
    void AddMatrixRows(int rows);
    void FocusFirstCell();
};

class CWizardAccNumbDlg : public CWizardMatrixDlg {
    Q_OBJECT
public:
    static constexpr int kChannels = 8;
    static constexpr int kAreas = 4;

    using CWizardMatrixDlg::CWizardMatrixDlg;
    BOOL OnInitDialog() override;
    BOOL ApplyPage(BOOL save) override;
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* item) override;
    LRESULT OnNotify(const NMHDR* hdr) override;

    // An account as the page keeps it: upper case, digits 0-9 and B-F only, "0" when empty.
    static QByteArray FilterAccount(const QByteArray& text);

    std::array<std::array<QByteArray, kAreas>, kChannels> m_accounts;
};

class CWizardChBackupDlg : public CWizardMatrixDlg {
    Q_OBJECT
public:
    static constexpr int kChannels = 8;

    using CWizardMatrixDlg::CWizardMatrixDlg;
    BOOL OnInitDialog() override;
    BOOL ApplyPage(BOOL save) override;
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* item) override;
    LRESULT OnNotify(const NMHDR* hdr) override;

    std::array<std::array<bool, kChannels>, kChannels> m_backup{};
};

class CWizardBitArray : public CWizardMatrixDlg {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 256;
    static constexpr int kMaxBits = 10;

    using CWizardMatrixDlg::CWizardMatrixDlg;
    BOOL OnInitDialog() override;
    BOOL ApplyPage(BOOL save) override;
    void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* item) override;

    void SetDimensions(int rows, int bits);
    int RowCount() const { return m_rowCount; }
    int BitCount() const { return m_bitCount; }

    std::array<std::array<bool, kMaxBits>, kMaxRows> m_bits{};

protected:
    bool HasHeaderRow() const override { return m_bitCount > 1; }

private:
    int m_rowCount = 0;
    int m_bitCount = 0;
};
