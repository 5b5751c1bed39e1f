#pragma once
// The prompt for a panel code (installer code, user code): up to 8 characters, digits from
// the keyboard, and only 0-9 and B-E accepted.

#include <QString>

#include "orvanta/customdlg.h"

inline constexpr int IDC_ENTERPASS_EDIT = 1034;
inline constexpr int IDC_ENTERPASS_PROMPT = 1036;

class CEnterPass : public CCustomDlg {
    Q_OBJECT
public:
    explicit CEnterPass(QWidget* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(bool save) override;

    QString m_strPassword;
    QString m_strPrompt;
};

// True when every character of a panel code is one of 0-9, B, C, D, E.
bool IsPanelCodeText(const QString& code);
