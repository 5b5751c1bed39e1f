// Timed figures of sending the configuration (a tool, not a test): SendConfigToPanel of the
// whole configuration (all six device lists and the 10,680-byte image) through the real link
// library over a pseudo-terminal to the panel simulator, whose line runs at 115200 baud both
// ways, against the time the bytes need on the wire at 115200 baud 8N1 plus the library's
// 200 ms pause before the image.
//   1. a plain send: until SendConfigToPanel returns, and until the panel has the image;
//   2. a send after a network restart request, which waits for the panel's acknowledgement
//      and disconnects: until SendConfigToPanel returns, against the wire time plus both of
//      the library's pauses (DisconnectCP waits 200 ms after its log-out).
//
//   sendconfig_bench [path/to/libHalvoranLink.so]

#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "orvanta/config/configglobals.h"
#include "orvanta/configfile/sendconfig.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/programmodel.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace st = paneldata::stat;

constexpr unsigned kBaud = 115200;
constexpr int kRuns = 5;
constexpr double kPauseMs = 200;
// Bytes on the wire: the six lists and the image, each a frame with 9 bytes around its data,
// then the panel's 13-byte acknowledgement.
constexpr double kFrameBytes = 9;
constexpr double kListBytes = 160 + 80 + 96 + 48 + 72 + 96 + 6 * kFrameBytes;
constexpr double kImageBytes = paneldata::kCfgSize + kFrameBytes;
constexpr double kWireBytes = kListBytes + kImageBytes + 13;
constexpr double kWireMs = kWireBytes * 10 / kBaud * 1e3;  // 8N1: ten bits a byte

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool IsImage(const panelsim::SimFrame& f) {
    return f.structure == paneldata::kCFG && f.offset == 0 && f.count == paneldata::kCfgSize;
}

struct RunTimes {
    double returned = 0;  // SendConfigToPanel returned
    double onPanel = 0;   // the panel had the image
    bool ok = false;
};

RunTimes OneRun(COrvantaDlg& main, bool restartNetwork) {
    panelsim::SimulatorOptions options;
    options.baud = kBaud;
    options.receiveBaud = kBaud;
    panelsim::PanelSimulator panel(options);
    panelsim::PanelCommands commands(panel);  // stores the image and acknowledges it
    setenv("HALVORANLINK_SERIAL_PORTS", panel.devicePath().c_str(), 1);
    RunTimes times;
    if (Link().ConnectToCP(LINK_SERIAL, 1, "", "1234", "") != 1) {
        std::printf("ConnectToCP failed\n");
        return times;
    }
    main.m_bConnected = true;
    if (restartNetwork) {
        Link().SetRestartNetworkAfterConfig();
        paneldata::SetBits(paneldata::kSTAT, st::Restart_Network, 1u << st::Restart_Network_Bit);
        panel.WaitForFrame(
            [](const panelsim::SimFrame& f) {
                return f.structure == paneldata::kSTAT && f.offset == st::Restart_Network;
            },
            5s);
    }
    for (BYTE& changed : DeviceListChanged) changed = 1;
    panel.ClearReceived();
    const Clock::time_point start = Clock::now();
    SendConfigToPanel(&main);
    times.returned = Ms(Clock::now() - start);
    times.ok = panel.WaitForFrame(IsImage, 10s);
    times.onPanel = Ms(Clock::now() - start);
    times.ok = times.ok && std::none_of(std::begin(DeviceListChanged), std::end(DeviceListChanged),
                                        [](BYTE changed) { return changed != 0; });
    if (restartNetwork)
        times.ok = times.ok && !main.m_bConnected;
    Link().DisconnectCP();
    main.m_bConnected = false;
    ResetProgramModel(0);
    return times;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(COrvantaDlg& main, bool restartNetwork) {
    std::vector<double> returned, onPanel;
    for (int run = 0; run < kRuns; ++run) {
        const RunTimes t = OneRun(main, restartNetwork);
        if (!t.ok)
            std::printf("  run %d: the send did not complete\n", run);
        returned.push_back(t.returned);
        onPanel.push_back(t.onPanel);
    }
    const double pauses = restartNetwork ? 2 * kPauseMs : kPauseMs;
    const double goal = 1.1 * kWireMs + pauses;
    const double figure = restartNetwork ? Median(returned) : Median(onPanel);
    std::printf("%s:\n", restartNetwork ? "send with a network restart request" : "plain send");
    std::printf("  SendConfigToPanel returned after %.0f ms (median of %d)\n", Median(returned),
                kRuns);
    if (!restartNetwork)
        std::printf("  the panel had the image after %.0f ms\n", Median(onPanel));
    std::printf(
        "  against wire %.0f ms + pauses %.0f ms: %.3f x wire after the pauses; goal %.0f"
        " ms (1.1 x wire + pauses): %s\n",
        kWireMs, pauses, (figure - pauses) / kWireMs, goal, figure <= goal ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString library =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(HALVORANLINK_PATH);
    QString error;
    if (!BindHalvoranLink(&error, library)) {
        std::printf("%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    RegisterMessagePump();
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDYES; });
    ResetProgramModel(0);
    COrvantaDlg main(nullptr);
    std::printf(
        "%.0f bytes on the wire (lists %.0f, image %.0f, acknowledgement 13) at %u baud"
        " 8N1: %.0f ms\n",
        kWireBytes, kListBytes, kImageBytes, kBaud, kWireMs);
    Report(main, false);
    Report(main, true);
    Link().SetMessagePumpFunction(nullptr);
    return 0;
}
