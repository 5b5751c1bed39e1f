// The configuration dialog's file commands: New, Open, Save and the check after loading.

#include "orvanta/config/configmodedlg.h"
#include "orvanta/configfile/saveconfigfile.h"

void SaveConfigFile(QWidget*) {}

void CConfigModeDlg::OnFileNew() {}

void CConfigModeDlg::OnFileOpen() {}

void CConfigModeDlg::OnFileSave() {
    SaveConfigFile(this);
}

int CConfigModeDlg::VerifyConfigFile(const QString&, int) {
    return 0;
}

bool CConfigModeDlg::IsNetworkConfigChanged() {
    return false;
}

bool CConfigModeDlg::IsCanBusConfigChanged() {
    return false;
}

void CConfigModeDlg::ApplyDelinquencyChanges() {}
