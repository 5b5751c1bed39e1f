// Connects over a line that breaks bytes (a tool, not a test): how many ConnectToCP calls
// succeed over a serial line, a pseudo-terminal paced to 115200 baud, on which one byte in N
// arrives broken either way, and how long the connects took. With --relay the same panel is
// reached through the relay on loopback TCP. Connect i breaks the bytes of seed i, so two
// builds face the same faults.
//
//   halvoranlink_connect_faults_bench [--relay] [connects (20)] [one byte in (10000)]

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/bench/linepanel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Outcome {
    int result = 0;  // ConnectToCP's
    int error = 0;   // the last error of a failed connect
    double seconds = 0;
    size_t broken = 0;  // bytes broken either way
};

// One connect to a fresh panel whose line breaks one byte in oneIn with seed, then the
// disconnect.
Outcome ConnectOnce(bool relay, unsigned oneIn, uint32_t seed) {
    bench::LinePanel line(relay, {});
    panelsim::PanelSimulator& panel = line.panel();
    panel.faults().BreakBytes(oneIn, seed);
    Outcome outcome;
    const Clock::time_point start = Clock::now();
    outcome.result = line.Connect();
    outcome.seconds = Seconds(Clock::now() - start);
    outcome.broken = panel.faults().BytesBroken();
    if (outcome.result != 1) {
        char text[512];
        outcome.error = GetErrorString(text, sizeof text);
    }
    DisconnectCP();
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::FaultRuns args = bench::ParseFaultRuns(argc, argv);
    const bool relay = args.relay;
    const int connects = args.runs;
    const unsigned oneIn = args.oneIn;
    int succeeded = 0;
    std::map<int, int> failures;  // last error -> count
    std::vector<double> times;
    for (int i = 0; i < connects; ++i) {
        const Outcome outcome = ConnectOnce(relay, oneIn, uint32_t(i + 1));
        times.push_back(outcome.seconds);
        if (outcome.result == 1)
            ++succeeded;
        else
            ++failures[outcome.error];
        printf("connect %2d: %s in %.1f s, %zu bytes broken\n", i + 1,
               outcome.result == 1 ? "connected" : "failed", outcome.seconds, outcome.broken);
        fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    printf("\n%s, one byte in %u broken: %d of %d connects succeeded; median %.1f s, longest "
           "%.1f s\n",
           relay ? "relay" : "serial", oneIn, succeeded, connects, times[times.size() / 2],
           times.back());
    for (const auto& [error, count] : failures) printf("  failed with %d: %d\n", error, count);
    return 0;
}
