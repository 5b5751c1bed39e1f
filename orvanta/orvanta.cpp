#include "orvanta/orvanta.h"

#include <QCoreApplication>
#include <QTimer>

#include "orvanta/buildsettings.h"
#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/instancelock.h"
#include "orvanta/platform/libraryversion.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/platform/privatefolder.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/stopsignals.h"
#include "orvanta/programend.h"
#include "orvanta/startrefusal.h"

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

namespace {

// The steps of the end a stop signal asks for, apart: a window that shows as one ends waits
// for the next.
constexpr int kEndStepMilliseconds = 50;

// A box that refuses the start, its text on standard error too.
void RefuseStart(const QString& text, const QString& caption, UINT icon) {
    TellRefusedStart(text);
    MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.style = MB_OK | icon;
    RunMessageBox(box);
}

// The boxes of the start, shown before the profile is read, are in English.
void ShowStartBox(const QString& text, int caption, UINT icon) {
    RefuseStart(text, QString::fromLatin1(InterfaceTexts[0][caption]), icon);
}

// A file or folder of the profile that cannot be opened: text 94 with it and the cause.
void ShowProfileFault(const QString& path, const QString& cause) {
    ShowStartBox(FileFaultText(QString::fromLatin1(InterfaceTexts[0][94]), path, cause), 11,
                 MB_ICONERROR);
}

// The profile's lock, then the profile read whole: false, after a box that says why, when the
// program may not run on it. A settings file that cannot be read is never taken as a fresh
// profile, whose factory passwords would open the program: it ends instead.
bool TakeProfile(InstanceLock& lock) {
    QString cause;
    QString failed;
    switch (lock.Acquire(&cause, &failed)) {
        case InstanceLock::Outcome::kHeld:
        case InstanceLock::Outcome::kNoProfile:  // each setting stored says why it was not
            break;
        case InstanceLock::Outcome::kRunning:
            ShowStartBox(QString::fromLatin1(InterfaceTexts[0][93]), 12, MB_ICONWARNING);
            return false;
        case InstanceLock::Outcome::kFailed:
            ShowProfileFault(failed, cause);
            return false;
    }
    const QString fault = ProfileReadFault();
    if (!fault.isEmpty()) {
        ShowProfileFault(ProfileFilePath(), fault);
        return false;
    }
    return true;
}

}  // namespace

COrvantaApp::COrvantaApp() = default;
COrvantaApp::~COrvantaApp() = default;

BOOL COrvantaApp::InitInstance() {
    QStringList parameters = QCoreApplication::arguments();
    if (!parameters.isEmpty())
        parameters.removeFirst();
    return InitInstance(parameters);
}

BOOL COrvantaApp::InitInstance(const QStringList& parameters) {
    m_nExitStatus = 0;
    m_nEndingSignal = 0;
    // A stop signal starts the steps of the program's end, in the event loop that runs then.
    QTimer ending;
    ending.setInterval(kEndStepMilliseconds);
    QObject::connect(&ending, &QTimer::timeout, [] { EndProgramStep(); });
    const StopSignals stops([&ending](int) {
        if (!ending.isActive()) {
            ending.start();
            QTimer::singleShot(0, &ending, [] { EndProgramStep(); });
        }
    });
    if (!m_pInstanceLock)
        m_pInstanceLock = std::make_unique<InstanceLock>();
    if (!TakeProfile(*m_pInstanceLock)) {
        m_nExitStatus = kRefusedStartStatus;
        m_nEndingSignal = stops.Received();
        return FALSE;
    }
    // The profile is this copy's now: what earlier runs ended by a kill left goes.
    PrivateFolder::RemoveLeftovers();
    QCoreApplication::setOrganizationName(QStringLiteral("Mivotech"));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
    CMyCommandLineInfo commandLine;
    commandLine.ParseCommandLine(parameters);
    {
        COrvantaDlg dlg(nullptr);
        dlg.DoModal();
        if (dlg.IsLogInRefused())
            m_nExitStatus = kRefusedStartStatus;
    }
    m_nEndingSignal = stops.Received();
    return FALSE;
}

int RunProgram() {
    QString error;
    if (!BindHalvoranLink(&error) || !CheckLibraryVersion(&error)) {
        RefuseStart(error, QString::fromLatin1(kProgramName), MB_ICONERROR);
        return kRefusedStartStatus;
    }
    RegisterMessagePump();
    theApp.InitInstance();
    if (theApp.EndingSignal() != 0)
        EndBySignal(theApp.EndingSignal());
    return theApp.ExitStatus();
}
