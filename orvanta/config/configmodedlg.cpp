#include "orvanta/config/configmodedlg.h"

#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"

CConfigModeDlg::CConfigModeDlg(QWidget* parent) : CCustomDlg(132, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(800, 600);
}

CConfigModeDlg::~CConfigModeDlg() = default;

BOOL CConfigModeDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(123));
    return TRUE;
}

void CConfigModeDlg::OnCancel() {
    // Sending an unsent configuration comes with the editor; leaving the mode is here.
    if (g_pMainDlg && g_pMainDlg->m_bConnected)
        Link().ExitConfigMode();
    EndDialog(IDCANCEL);
}
