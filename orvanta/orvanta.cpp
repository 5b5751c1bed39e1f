#include "orvanta/orvanta.h"

#include <QCoreApplication>

#include "orvanta/buildsettings.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/instancelock.h"
#include "orvanta/platform/messagebox.h"

QString g_strRelayHost;
bool g_bSmallPictures = false;
COrvantaApp theApp;

void CMyCommandLineInfo::ParseParam(const char* parameter, BOOL, BOOL) {
    if (parameter == nullptr)
        return;
    if (parameter[0] == 'q') {
        g_bSmallPictures = true;
    } else if (parameter[0] == 's') {
        const QString text = QString::fromLocal8Bit(parameter);
        const qsizetype colon = text.indexOf(':');
        if (colon >= 0 && colon + 1 < text.size())
            g_strRelayHost = text.mid(colon + 1);
        g_strRelayHost = g_strRelayHost.trimmed();
    }
}

void CMyCommandLineInfo::ParseCommandLine(const QStringList& parameters) {
    if (parameters.isEmpty())
        return;
    g_strRelayHost = QString::fromLatin1(DefaultRelayHost);
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        QString p = parameters[i];
        const bool flag = p.startsWith('-') || p.startsWith('/');
        if (flag)
            p.remove(0, 1);
        ParseParam(p.toLocal8Bit().constData(), flag, i + 1 == parameters.size());
    }
}

COrvantaApp::COrvantaApp() = default;
COrvantaApp::~COrvantaApp() = default;

BOOL COrvantaApp::InitInstance() {
    QStringList parameters = QCoreApplication::arguments();
    if (!parameters.isEmpty())
        parameters.removeFirst();
    return InitInstance(parameters);
}

BOOL COrvantaApp::InitInstance(const QStringList& parameters) {
    if (!m_pInstanceLock)
        m_pInstanceLock = std::make_unique<InstanceLock>(QString::fromLatin1(kProgramName));
    if (!m_pInstanceLock->Acquire()) {
        // The profile is not read yet, so the warning is in English.
        MessageBoxRequest box;
        box.text = QString::fromLatin1(InterfaceTexts[0][93]);
        box.caption = QString::fromLatin1(InterfaceTexts[0][12]);
        box.style = MB_OK | MB_ICONWARNING;
        RunMessageBox(box);
        return FALSE;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Mivotech"));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
    CMyCommandLineInfo commandLine;
    commandLine.ParseCommandLine(parameters);
    COrvantaDlg dlg(nullptr);
    dlg.DoModal();
    return FALSE;
}
