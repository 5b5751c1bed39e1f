// The line time the periodic read of the states takes (a tool, not a test): the library stays
// connected to a quiet panel, over a serial line paced to 115200 baud and through a modem
// paced to 19200 baud, for the given time; the panel counts the requests for its states, and
// each request with its answer (13 and 349 bytes of ten bits on the line) is set against the
// time connected.
//
//   halvoranlink_statesread_bench [seconds connected on each line (60)]

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "testing/panelsim/modememulator.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelframe.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRequestBytes = 4 + panelsim::kDataFrameOverhead;
constexpr double kAnswerBytes = 340 + panelsim::kDataFrameOverhead;
constexpr double kBitsPerByte = 10;  // 8N1

struct Line {
    const char* name;
    int linkType;
    unsigned baud;
};

void Measure(const Line& line, std::chrono::seconds connected) {
    panelsim::SimulatorOptions options;
    options.baud = line.baud;
    options.receiveBaud = line.baud;
    panelsim::PanelSimulator panel(options);
    panelsim::PanelCommands commands(panel);
    std::unique_ptr<panelsim::ModemEmulator> modem;
    if (line.linkType == LINK_PSTN)
        modem = std::make_unique<panelsim::ModemEmulator>(panel);
    setenv("HALVORANLINK_SERIAL_PORTS",
           (modem ? modem->devicePath() : panel.devicePath()).c_str(), 1);
    const int result = line.linkType == LINK_PSTN
                           ? ConnectToCP(LINK_PSTN, 1, "5551234", "1234", "")
                           : ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
    if (result != 1) {
        printf("%s: cannot connect (%d)\n", line.name, GetErrorString(nullptr, 0));
        return;
    }
    std::atomic<int> reads{0};
    const panelsim::PanelSimulator::FrameHook next = panel.frameHook();
    panel.SetFrameHook([&reads, next](panelsim::PanelSimulator& p, const panelsim::SimFrame& f) {
        if (panelsim::IsStatesRequest(f))
            reads.fetch_add(1);
        return next && next(p, f);
    });
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(connected);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DisconnectCP();
    const int n = reads.load();
    const double lineSeconds = n * (kRequestBytes + kAnswerBytes) * kBitsPerByte / line.baud;
    printf("%s at %u baud: %d reads in %.1f s (one every %.2f s), %.0f ms of line time each, "
           "%.2f %% of the line's time\n",
           line.name, line.baud, n, seconds, n > 0 ? seconds / n : 0.0,
           1000 * lineSeconds / (n > 0 ? n : 1), 100 * lineSeconds / seconds);
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::chrono::seconds connected(argc > 1 ? std::max(10, atoi(argv[1])) : 60);
    const Line lines[] = {{"serial", LINK_SERIAL, 115200}, {"modem", LINK_PSTN, 19200}};
    for (const Line& line : lines)
        Measure(line, connected);
    return 0;
}
