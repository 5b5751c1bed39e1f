/*
 * Measures the processor time this process spends while the monitor stands open on a simulated
 * panel. MeasureIdleCpu starts the simulator, publishes its pty in the environment, connects, then
 * blocks in OnMonitor while two timers take the readings and close the monitor. The local
 * Simulator object ends the child on each return path.
 */
#include "orvanta/monitor/bench/idlecpu.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "orvanta/connectroad.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/panelevents.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"

namespace {

// The simulator program as a child; its first output line is its pty.
struct Simulator {
    pid_t pid = -1;
    std::string path;
    explicit Simulator(const char* program) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(program, program, static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit skips the exit handlers and buffers copied from
            // the parent.
            _exit(127);
        }
        // The parent's write end must be closed, or fgets would never see an end of file when the
        // child dies without printing.
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = "";
        if (f && fgets(line, sizeof line, f))
            path.assign(line, strcspn(line, "\n"));
        if (f)
            fclose(f);
    }
    ~Simulator() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// User plus system time of this process; RUSAGE_SELF leaves out the running simulator child.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int MeasureIdleCpu(const char* panelsim, const char* library) {
    Simulator sim(panelsim);
    if (sim.path.empty()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    setenv("HALVORANLINK_SERIAL_PORTS", sim.path.c_str(), 1);
    QString error;
    if (!BindHalvoranLink(&error, QString::fromLocal8Bit(library))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    RegisterMessagePump();
    COrvantaDlg main(nullptr);
    ResetProgramModel(0);
    SetPanelEventWindow(&main);
    Link().SetCallbackFunction(&OnPanelEvent);
    if (Link().ConnectToCP(LINK_SERIAL, 1, "", "1234", "") != 1) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    ReadPanelDeviceListsAndConfiguration(true);
    main.m_bConnected = true;
    // The monitor's own loop runs: 3 s for the log wait and the list, then 10 s measured.
    double start = 0, cpu = 0;
    // Both timers are set before OnMonitor, which holds control until the monitor closes. They
    // count from here, so 13000 - 3000 ms gives the measured span.
    QTimer::singleShot(3000, [&] { start = CpuSeconds(); });
    QTimer::singleShot(13000, [&] {
        cpu = CpuSeconds() - start;
        if (g_pMonitorDlg)
            g_pMonitorDlg->OnCancel();
    });
    main.OnMonitor();
    // cpu is in seconds over 10 s: 0.05 prints as 5.0 ms/s and 0.50 %.
    std::printf(
        "CPU with the monitor open on an idle panel, over 10 s: %.1f ms/s (%.2f %% of a "
        "core)\n",
        cpu * 100, cpu * 10);
    Link().DisconnectCP();
    SetPanelEventWindow(nullptr);
    return 0;
}
