#include "orvanta/monitor/monitordlg.h"

#include "orvanta/interfacetexts.h"

CMonitorDlg::CMonitorDlg(QWidget* parent) : CCustomDlg(1112, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(800, 600);
}

CMonitorDlg::~CMonitorDlg() = default;

BOOL CMonitorDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    SetColors(0x6A4422, 0xD2B29E);
    setWindowTitle(InterfaceText(30));
    return TRUE;
}

void CMonitorDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CMonitorDlg::AddLogLine(const QString& line, int category, BOOL isNew) {
    const qsizetype dash = line.indexOf(QStringLiteral(" - "));
    LogLine entry{dash >= 0 ? line.left(dash) : QString(), dash >= 0 ? line.mid(dash + 3) : line,
                  category};
    if (isNew || m_logLines.isEmpty())
        m_logLines.prepend(entry);
    else
        m_logLines.append(entry);
}

QString CMonitorDlg::GetLogLine(int index) const {
    if (index < 0 || index >= m_logLines.size())
        return {};
    return m_logLines[index].time + QLatin1Char('|') + m_logLines[index].text;
}

int CMonitorDlg::GetLogLineCategory(int index) const {
    return index >= 0 && index < m_logLines.size() ? m_logLines[index].category : 0;
}

void CMonitorDlg::RefreshStates() {
    update();
}

void CMonitorDlg::OnPictureEvent(int type) {
    if (type == 6)
        m_bCameraBusy = true;
    else if (type == 7)
        m_bTransferEnded = true;
    else if (type == 8)
        m_bPictureStored = true;
}
