// Connects over a line that breaks bytes (a tool, not a test): how many ConnectToCP calls
// succeed over a serial line, a pseudo-terminal paced to 115200 baud, on which one byte in N
// arrives broken either way, and how long the connects took. Connect i breaks the bytes of
// seed i, so two builds face the same faults.
//
//   halvoranlink_connect_faults_bench [connects (20)] [one byte in (10000)]

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int connects = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const unsigned oneIn = argc > 2 ? unsigned(std::max(1, atoi(argv[2]))) : 10000;
    panelsim::SimulatorOptions options;
    options.baud = 115200;
    int succeeded = 0;
    std::map<int, int> failures;  // last error -> count
    std::vector<double> times;
    for (int i = 0; i < connects; ++i) {
        panelsim::PanelSimulator panel(options);
        setenv("HALVORANLINK_SERIAL_PORTS", panel.devicePath().c_str(), 1);
        panel.faults().BreakBytes(oneIn, uint32_t(i + 1));
        const Clock::time_point start = Clock::now();
        const int result = ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
        times.push_back(Seconds(Clock::now() - start));
        if (result == 1) {
            ++succeeded;
        } else {
            char text[512];
            ++failures[GetErrorString(text, sizeof text)];
        }
        DisconnectCP();
        printf("connect %2d: %s in %.1f s, %zu bytes broken\n", i + 1,
               result == 1 ? "connected" : "failed", times.back(), panel.faults().BytesBroken());
        fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    printf("\none byte in %u broken: %d of %d connects succeeded; median %.1f s, longest %.1f s\n",
           oneIn, succeeded, connects, times[times.size() / 2], times.back());
    for (const auto& [error, count] : failures) printf("  failed with %d: %d\n", error, count);
    return 0;
}
