#pragma once
// The application object, the program's globals and the command line.

#include <QString>
#include <QStringList>
#include <memory>

#include "orvanta/platform/wintypes.h"

class COrvantaDlg;
class CMonitorDlg;
class CConfigModeDlg;
class InstanceLock;

// Host of the relay server for LAN links: the command line's, else the default (set when the
// first parameter is parsed, or by the connection dialog).
extern QString g_strRelayHost;
// Small (320 x 240) camera pictures instead of 640 x 480.
extern bool g_bSmallPictures;
// The main window, set by its constructor; the monitor and the configuration-mode dialog
// while they run.
extern COrvantaDlg* g_pMainDlg;
// True while the main window holds a link to a panel.
bool PanelConnected();
extern CMonitorDlg* g_pMonitorDlg;
extern CConfigModeDlg* ActiveConfigModeDlg;

// The display name of the program.
inline constexpr const char* kProgramName = "Orvanta";

class CMyCommandLineInfo {
public:
    // One parameter, a leading "-" or "/" already removed: "q..." small pictures, "s:host" the
    // relay host (spaces around the host removed); anything else is ignored.
    void ParseParam(const char* parameter, BOOL flag, BOOL last);
    // Every parameter in order (without the program name). The relay host is set to the
    // default once, before the first parameter, so a later parameter cannot undo an "s:host".
    void ParseCommandLine(const QStringList& parameters);
};

class COrvantaApp {
public:
    COrvantaApp();
    ~COrvantaApp();
    // The start-up: single instance, profile, the picture folders earlier runs left, command
    // line, then the main window runs modally; SIGTERM, SIGINT and SIGHUP end it as its close
    // does (orvanta/programend.h). Always FALSE (the program ends when it returns).
    BOOL InitInstance();
    // The same with the parameters given (tests).
    BOOL InitInstance(const QStringList& parameters);
    // After InitInstance: the program's exit status, kRefusedStartStatus for a start refused
    // with a box, else 0; and the stop signal that ended it, 0 for none.
    int ExitStatus() const { return m_nExitStatus; }
    int EndingSignal() const { return m_nEndingSignal; }

private:
    std::unique_ptr<InstanceLock> m_pInstanceLock;
    int m_nExitStatus = 0;
    int m_nEndingSignal = 0;
};

extern COrvantaApp theApp;

// The program once its application object exists: the link library bound (a box, and
// kRefusedStartStatus, when it cannot be), theApp's start-up run; returns the exit status, or
// ends the process by the stop signal that ended the program.
int RunProgram();
