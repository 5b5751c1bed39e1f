#pragma once
// The options dialog: the interface language, which takes effect at the next start.

#include "orvanta/customdlg.h"

class QComboBox;

inline constexpr int IDC_PROPERTIES_GROUP = 1052;
inline constexpr int IDC_PROPERTIES_LANGUAGE = 1047;

// LanguageTexts numbers of the fifteen language names, in InterfaceLanguage order.
inline constexpr int LanguageNameTexts[15] = {158, 159, 160, 236, 237, 710, 711, 713,
                                              715, 716, 868, 869, 870, 872, 873};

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
