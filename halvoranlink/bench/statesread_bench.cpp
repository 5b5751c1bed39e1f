// The line time the periodic read of the states takes (a tool, not a test): the library stays
// connected to a quiet panel, over a serial line paced to 115200 baud and through a modem
// paced to 19200 baud, for the given time; the panel notes when each request for its states
// comes, and a request with its answer (13 and 349 bytes of ten bits on the line) is set
// against the mean time between two requests.
//
//   halvoranlink_statesread_bench [seconds connected on each line (60)]

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    setenv("HALVORANLINK_SERIAL_PORTS", (modem ? modem->devicePath() : panel.devicePath()).c_str(),
           1);
    const int result = line.linkType == LINK_PSTN ? ConnectToCP(LINK_PSTN, 1, "5551234", "1234", "")
                                                  : ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
    if (result != 1) {
        printf("%s: cannot connect (%d)\n", line.name, GetErrorString(nullptr, 0));
        return;
    }
    std::mutex lock;  // guards reads
    std::vector<Clock::time_point> reads;
    const panelsim::PanelSimulator::FrameHook next = panel.frameHook();
    panel.SetFrameHook([&, next](panelsim::PanelSimulator& p, const panelsim::SimFrame& f) {
        if (panelsim::IsStatesRequest(f)) {
            std::lock_guard<std::mutex> guard(lock);
            reads.push_back(Clock::now());
        }
        return next && next(p, f);
    });
    std::this_thread::sleep_for(connected);
    DisconnectCP();
    std::lock_guard<std::mutex> guard(lock);
    if (reads.size() < 2) {
        printf("%s: %zu reads in %lld s\n", line.name, reads.size(),
               static_cast<long long>(connected.count()));
        return;
    }
    const double between =
        std::chrono::duration<double>(reads.back() - reads.front()).count() / (reads.size() - 1);
    const double lineSeconds = (kRequestBytes + kAnswerBytes) * kBitsPerByte / line.baud;
    printf(
        "%s at %u baud: %zu reads, one every %.2f s, each %.1f ms of line time: %.2f %% of "
        "the line's time\n",
        line.name, line.baud, reads.size(), between, 1000 * lineSeconds,
        100 * lineSeconds / between);
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::chrono::seconds connected(argc > 1 ? std::max(10, atoi(argv[1])) : 60);
    const Line lines[] = {{"serial", LINK_SERIAL, 115200}, {"modem", LINK_PSTN, 19200}};
    for (const Line& line : lines) Measure(line, connected);
    return 0;
}
