// The monitor's memory log: lines from the panel's events, the list refilled a second after
// the last of them, the wait box until the list shows the log, the filter and the saved file.

#include <QCursor>

#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/savedialog.h"
#include "orvanta/panelevents.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/uiservices.h"
#include "orvanta/utilitydialogs.h"

void CMonitorDlg::AddLogLine(const QString& line, int category, BOOL isNew) {
    KillTimer(2);
    // The wait for the log ends with its records; a new event meanwhile does not end it.
    if (!isNew) {
        KillTimer(3);
        m_bLogRecordCame = true;
    }
    m_logLines.Add(line, category, isNew != FALSE);
    // The list, and with it the end of the log wait, follows a second after the last line.
    SetTimer(2, 1000);
}

// The wait for the window's log starts with each request.
void CMonitorDlg::AskForLog(bool afterEarlierLog) {
    SetTimer(3, MonitorWaits().logMs);
    const int language = int(GetInterfaceLanguage());
    if (afterEarlierLog) {
        // The earlier log has come and may still be being reported: the library's request goes
        // first, and with it the end of that log's lines, so none is taken for the window's.
        Link().GetMemoryLog(language);
        m_nLogRequest = BeginLogRequest();
    } else {
        // A log on its way answers the request: its lines may come as soon as it is made.
        m_nLogRequest = BeginLogRequest();
        Link().GetMemoryLog(language);
    }
}

bool CMonitorDlg::TakesLogLine(uint64_t request) {
    if (request != m_nLogRequest) {
        // Reported before this window asked: the earlier log had come, so the library sent
        // the window's request.
        m_bEarlierLogFirst = false;
        return false;
    }
    if (m_bEarlierLogFirst) {
        // The earlier monitor's log has come: the window's own request goes now.
        m_bEarlierLogFirst = false;
        AskForLog(true);
        return false;
    }
    return true;
}

void CMonitorDlg::OnLogIncomplete() {
    if (m_bEarlierLogFirst) {
        // The earlier monitor's log failed; the window asks for its own.
        m_bEarlierLogFirst = false;
        AskForLog(true);
        return;
    }
    KillTimer(3);
    if (g_pMonitorWaitDlg && !g_pMonitorWaitDlg->m_bCancel)
        OnWaitClose(0, 0);
    // The library's text of its error 211, which it set before the event.
    char text[512] = {};
    Link().GetErrorString(text, int(sizeof text));
    ShowMessageBox(this, QString::fromLocal8Bit(text), InterfaceText(12), MB_ICONWARNING);
}

QString CMonitorDlg::GetLogLine(int i) const {
    if (i < 0 || i >= m_logLines.Count())
        return {};
    const LOG_LINE* line = m_logLines.Line(m_logLines.NumberAt(i));
    return line->time + QLatin1Char('|') + line->text;
}

int CMonitorDlg::GetLogLineCategory(int i) const {
    return i >= 0 && i < m_logLines.Count() ? m_logLines.Line(m_logLines.NumberAt(i))->category : 0;
}

void CMonitorDlg::RefillLog() {
    m_ctlLog->ResetContent();
    for (int number : m_logLines.Filtered(m_nLogFilter)) m_ctlLog->AddItem(number);
    m_ctlLog->SetCurSel(0);
}

LRESULT CMonitorDlg::OnWaitOpen(WPARAM, LPARAM) {
    // Lines shown before this message have ended the wait already.
    if (g_pMonitorWaitDlg || m_bLogShown || IsEnded())
        return 0;
    g_pMonitorWaitDlg = new CWaitDlg(this);
    g_pMonitorWaitDlg->m_strText = InterfaceText(149);
    g_pMonitorWaitDlg->ShowModeless();
    return 0;
}

LRESULT CMonitorDlg::OnWaitClose(WPARAM, LPARAM) {
    if (!g_pMonitorWaitDlg)
        return 0;
    CWaitDlg* box = g_pMonitorWaitDlg;
    g_pMonitorWaitDlg = nullptr;
    box->DestroyWindow();
    delete box;
    UpdateCursor(mapFromGlobal(QCursor::pos()));
    return 0;
}

void CMonitorDlg::SetLogFilter(int filter) {
    m_nLogFilter = filter;
    m_bBusy = true;
    setCursor(Qt::WaitCursor);
    RefillLog();
    m_bBusy = false;
    unsetCursor();
}

void CMonitorDlg::ShowLogFilter(const QPoint& screenPoint) {
    m_tooltip.ShowTipAtPoint(&screenPoint, BuildLogFilterMarkup());
}

void CMonitorDlg::ShowLogFilterMenu() {
    const int row = m_ctlLog->GetCurSel();
    const CRect r = row >= 0 ? m_ctlLog->GetItemRect(row) : CRect();
    const QPoint at = m_ctlLog->viewport()->mapToGlobal(QPoint(r.left + m_nTimeWidth, r.bottom));
    if (m_tooltip.IsVisible())
        m_tooltip.HideTip();
    m_tooltip.ShowLinkMenu(at, BuildLogFilterMarkup(), this);
}

void CMonitorDlg::SaveMemoryLog() {
    FileDialogRequest request;
    request.owner = this;
    request.title = InterfaceText(159);
    request.filters =
        QStringList{QStringLiteral("HalvoranMemory Log (*.txt)"), QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("txt");
    request.directory = UserFilesFolder();
    const QString path = RunSaveFileDialog(request);
    if (path.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    std::vector<int> shown;
    for (int i = 0; i < m_ctlLog->GetCount(); ++i) shown.push_back(m_ctlLog->GetItemData(i));
    const QByteArray text = MemoryLogFileText(m_logLines, shown);
    SaveWholeFile(this, path, {text.constData(), size_t(text.size())});
    unsetCursor();
}
