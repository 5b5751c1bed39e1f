#pragma once
// The configuration-mode dialog (dialog 132): what the main window needs of it. Its parameter
// table, section menu and device dialogs come with the configuration editor itself.

#include "orvanta/customdlg.h"

class CConfigModeDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CConfigModeDlg(QWidget* parent);
    ~CConfigModeDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // True when the configuration shown has been sent, or nothing changed since.
    bool m_bConfigSent = true;
};
