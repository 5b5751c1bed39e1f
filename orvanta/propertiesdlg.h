#pragma once
// The options dialog: the interface language, which takes effect at the next start.

#include "orvanta/customdlg.h"

class QComboBox;

inline constexpr int IDC_PROPERTIES_GROUP = 1052;
inline constexpr int IDC_PROPERTIES_LANGUAGE = 1047;

class CPropertiesDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CPropertiesDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(bool save) override;

    int m_nLanguage = 0;
    QComboBox* m_cbLanguage;
};
