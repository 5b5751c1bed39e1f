// Timed figures of the monitor (a tool, not a test):
//   1. one paint of the whole window with a full state grid (40 icons) and all their tips,
//      in microseconds per paint, over a fake link whose every condition is active;
//   2. with a panel simulator program given, the program's CPU use with the monitor open on
//      the idle connected panel, over 10 s, in percent of one core.
//
//   monitor_bench [path/to/panelsim path/to/libHalvoranLink.so]

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdio>

#include "orvanta/monitor/bench/idlecpu.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"

namespace {

int AllOn(int) {
    return 0xFF;
}
int Armed(int) {
    return 0x84;
}
int Alarms() {
    return 0x1FFFF;
}

void InstallFullPanel() {
    HalvoranLinkApi api = NoopLinkApi();
    api.GetZoneState = [](int) { return 0xFF; };
    api.GetOutputState = [](int) { return 0xF; };
    api.GetAreaState = Armed;
    api.GetKeypadState = [](int) { return 0x7; };
    api.GetUserState = [](int) { return 0x1; };
    api.GetExtenderState = [](int) { return 0x3; };
    api.GetModuleState = AllOn;
    api.GetGeneralAlarms = Alarms;
    SetLinkApi(api);
}

void BenchPaint(int rounds) {
    InstallFullPanel();
    ResetProgramModel(0);
    CMonitorDlg monitor(nullptr);
    monitor.OnInitDialog();
    QImage buffer(800, 600, QImage::Format_RGB32);
    monitor.DrawStateGrid(buffer, monitor.GetClientRect());
    std::printf("cells drawn: %d\n", monitor.GetCellCount());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) monitor.DrawStateGrid(buffer, monitor.GetClientRect());
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        rounds;
    std::printf("one paint of the full grid with its tips: %.0f us\n", us);
    monitor.EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchPaint(300);
    if (argc > 2)
        return MeasureIdleCpu(argv[1], argv[2]);
    return 0;
}
