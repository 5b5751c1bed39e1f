#include "orvanta/config/configmodedlg.h"

#include "orvanta/configfile/sendconfig.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"

BYTE ConfigModified = 0;
BYTE DeviceListChanged[kDeviceListCount] = {};

CConfigModeDlg::CConfigModeDlg(QWidget* parent) : CCustomDlg(132, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(800, 600);
    ConfigModified = 0;
}

CConfigModeDlg::~CConfigModeDlg() = default;

BOOL CConfigModeDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(123));
    for (BYTE& changed : DeviceListChanged)
        changed = 0;
    return TRUE;
}

void CConfigModeDlg::OnCommand(int id) {
    switch (id) {
    case 57600: OnFileNew(); return;
    case 57601: OnFileOpen(); return;
    case 57603: OnFileSave(); return;
    case 1022: OnSendConfig(); return;
    default: CCustomDlg::OnCommand(id);
    }
}

BOOL CConfigModeDlg::ShowItemPage(int, int, BOOL) {
    return FALSE;
}

void CConfigModeDlg::UpdateTitle() {}

void CConfigModeDlg::OnSendConfig() {
    SendConfigToPanel(this);
}

void CConfigModeDlg::OnCancel() {
    if (!m_configSent)
        OnSendConfig();
    if (g_pMainDlg && g_pMainDlg->m_bConnected)
        Link().ExitConfigMode();
    EndDialog(IDCANCEL);
}
