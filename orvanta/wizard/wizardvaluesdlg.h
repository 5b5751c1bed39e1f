#pragma once
// The wizard page of a list of values, one per row: a label and the editable value. It checks
// each committed code, phone number and device identifier against the configuration and
// refuses a conflicting one with a message.

#include <algorithm>
#include <array>

#include "orvanta/wizard/wizardbasedlg.h"

class CWizardValuesDlg : public CWizardBaseDlg {
    Q_OBJECT
public:
    static constexpr int kMaxValues = 256;
    static constexpr int kNoBound = -1;

    explicit CWizardValuesDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    BOOL ApplyPage(BOOL save) override;
    LRESULT OnNotify(const NMHDR* hdr) override;

    void SetValueCount(int n) { m_valueCount = std::clamp(n, 0, kMaxValues); }
    int GetValueCount() const { return m_valueCount; }
    // The grid cell kind of the value column for an item kind.
    static int ValueCellKind(int itemKind);

    int m_itemKind = 2;
    int m_itemNumber = -1;
    QByteArray m_rowFormat;
    std::array<QByteArray, kMaxValues> m_rowFormats;
    std::array<QByteArray, kMaxValues> m_values;
    std::array<QByteArray, kMaxValues> m_accepted;
    int m_textLimit = 256;
    std::array<int, kMaxValues> m_min;
    std::array<int, kMaxValues> m_max;

private:
    void OnCellChanged(int row);
    // The entry of the row breaks one of the code rules.
    bool RefusesCode(int row) const;
    // Another row, or another device of the list, already has the identifier of the row.
    bool IdentifierInUse(int row) const;
    // The value of the row kept within its bounds.
    void ClampRow(int row, int kind);
    bool FiltersPhoneRow(int row) const;
    void Restore(int row);

    int m_valueCount = kMaxValues;
};
