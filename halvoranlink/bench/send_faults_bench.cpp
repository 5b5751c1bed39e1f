// Configuration sends over a line that breaks bytes (a tool, not a test): after a connect on a
// clean line, how many SetConfiguration calls succeed when one byte in N arrives broken either
// way, over a serial line (a pseudo-terminal paced to 115200 baud both ways) or, with --relay,
// through the relay on loopback TCP; how long they took; and, read back from the panel after
// each, whether the panel holds the image exactly when the send said so and whether the
// library's copy is the panel's. Send i breaks the bytes of seed i, so two builds face the same
// faults.
//
//   halvoranlink_send_faults_bench [--relay] [sends (20)] [one byte in (10000)]

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/bench/linepanel.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelcommands.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kZone5Name = paneldata::cfg::zone_name + 4 * 16;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Outcome {
    bool connected = false;
    int result = 0;  // SetConfiguration's
    int error = 0;   // the last error of a failed send
    double seconds = 0;
    size_t taken = 0;           // images the panel stored
    size_t refused = 0;         // images the panel refused for their CRC
    size_t broken = 0;          // bytes broken either way
    bool panelHasIt = false;    // the panel holds the new image
    bool copyIsPanels = false;  // the library's copy is the panel's image
};

std::vector<uint8_t> LibraryCopy() {
    std::vector<uint8_t> image(paneldata::kCfgSize);
    GetConfiguration(image.data(), unsigned(image.size()));
    return image;
}

// One send to a fresh panel, connected on a clean line, whose line then breaks one byte in
// oneIn with seed; then the disconnect.
Outcome SendOnce(bool relay, unsigned oneIn, uint32_t seed) {
    panelsim::SimulatorOptions options;
    if (!relay)
        options.receiveBaud = 115200;
    bench::LinePanel line(relay, options);
    panelsim::PanelSimulator& panel = line.panel();
    panelsim::PanelCommands commands(panel);
    Outcome outcome;
    outcome.connected = line.Connect() == 1;
    if (!outcome.connected)
        return outcome;
    std::vector<uint8_t> image = LibraryCopy();
    const std::string name = "Seed" + std::to_string(seed) + "-" + std::to_string(oneIn);
    memset(image.data() + kZone5Name, 0, 16);
    memcpy(image.data() + kZone5Name, name.data(), std::min<size_t>(name.size(), 16));
    panel.faults().BreakBytes(oneIn, seed);
    const Clock::time_point start = Clock::now();
    outcome.result = SetConfiguration(image.data());
    outcome.seconds = Seconds(Clock::now() - start);
    panel.faults().BreakBytes(0, 0);
    if (outcome.result != 1)
        outcome.error = GetErrorString(nullptr, 0);
    outcome.broken = panel.faults().BytesBroken();
    outcome.taken = commands.ConfigurationsStored();
    outcome.refused = commands.ConfigurationsRefused();
    const std::vector<uint8_t> panels = panel.model().ConfigurationWithCrc();
    outcome.panelHasIt = memcmp(panels.data() + kZone5Name, image.data() + kZone5Name, 16) == 0;
    outcome.copyIsPanels = LibraryCopy() == panels;
    DisconnectCP();
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::FaultRuns args = bench::ParseFaultRuns(argc, argv);
    const bool relay = args.relay;
    const int sends = args.runs;
    const unsigned oneIn = args.oneIn;
    int succeeded = 0, notConnected = 0, wrongResult = 0, copyDiffers = 0;
    size_t refused = 0;
    std::map<int, int> failures;  // last error -> count
    std::vector<double> times;
    for (int i = 0; i < sends; ++i) {
        const Outcome o = SendOnce(relay, oneIn, uint32_t(i + 1));
        if (!o.connected) {
            ++notConnected;
            printf("send %2d: no connect on the clean line\n", i + 1);
            continue;
        }
        times.push_back(o.seconds);
        if (o.result == 1)
            ++succeeded;
        else
            ++failures[o.error];
        // The result says whether the panel holds the image; the library's copy is the panel's.
        if ((o.result == 1) != o.panelHasIt)
            ++wrongResult;
        if (!o.copyIsPanels)
            ++copyDiffers;
        refused += o.refused;
        printf(
            "send %2d: %s in %.1f s, %zu stored, %zu refused for the CRC, %zu bytes broken%s%s\n",
            i + 1, o.result == 1 ? "taken " : "failed", o.seconds, o.taken, o.refused, o.broken,
            (o.result == 1) != o.panelHasIt ? ", RESULT WRONG" : "",
            o.copyIsPanels ? "" : ", COPY DIFFERS");
        fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    printf("\n%s, one byte in %u broken: %d of %d sends succeeded", relay ? "relay" : "serial",
           oneIn, succeeded, sends);
    if (!times.empty())
        printf("; median %.1f s, longest %.1f s", times[times.size() / 2], times.back());
    printf(
        "\n  images refused for their CRC: %zu; results that differ from the panel: %d; "
        "library's copy not the panel's: %d\n",
        refused, wrongResult, copyDiffers);
    if (notConnected > 0)
        printf("  no connect on the clean line: %d\n", notConnected);
    for (const auto& [error, count] : failures) printf("  failed with %d: %d\n", error, count);
    return 0;
}
