#pragma once
// The configuration-mode dialog (dialog 132): the Administrator's editor of the whole panel
// configuration, a section menu on the left and the parameter table of one page on the right.

#include <QString>

#include "orvanta/config/configglobals.h"
#include "orvanta/controls/sidebarmenuctrl.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/customdlg.h"

class CConfigModeDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CConfigModeDlg(QWidget* parent);
    ~CConfigModeDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnCommand(int id) override;

    // Shows page `page` of section `section` in the table; with probe set only answers
    // whether the page has anything to show.
    BOOL ShowItemPage(int section, int page, BOOL probe);
    // The title above the table.
    void UpdateTitle();

    // The file commands (drawn buttons 1 to 3) and the check after a file was loaded.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    int VerifyConfigFile(const QString& path, int expected);
    bool IsNetworkConfigChanged();
    bool IsCanBusConfigChanged();
    void ApplyDelinquencyChanges();
    // Drawn button 4: the configuration to the panel.
    void OnSendConfig();

    CSmartTable m_table;
    CSideBarMenuCtrl m_sideBar;
    // 1 when nothing waits to be sent to the panel.
    BYTE m_configSent = 1;
    // Path of the configuration file last opened, or the text set by New.
    QString m_filePath;
    int m_shownSection = -1;
    int m_shownPage = -1;
};
