// Timed figures of the link library (a tool, not a test):
//   1. a full ConnectToCP over a pseudo-terminal at 115200 baud against the time its bytes
//      need on the wire, as a ratio;
//   2. frame parser throughput in MB/s (the parser alone, and with the frames applied);
//   3. CPU time the library uses per second while connected and idle.
// The panel is the panelsim program in a child process, so the CPU figure is the library's.
//
//   halvoranlink_bench [--idle] [path/to/panelsim]   (--idle: figure 3 only)

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frameparser.h"
#include "halvoranlink/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/memorytransport.h"
#include "halvoranlink/receivethread.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The panel simulator program as a child, pacing what it sends to 115200 baud; its first
// line is the pty path.
struct SimulatorProcess {
    pid_t pid = -1;
    std::string path;

    explicit SimulatorProcess(const std::string& program) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(program.c_str(), program.c_str(), "--baud", "115200",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = "";
        if (f != nullptr && fgets(line, sizeof line, f) != nullptr)
            path.assign(line, strcspn(line, "\n"));
        if (f != nullptr)
            fclose(f);
    }
    ~SimulatorProcess() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void MeasureConnect(const std::string& panelsim) {
    // Bytes of a connection: log-in and registration out; ACK, CFG and BUS_BSTAT in.
    const double bytes = 17 + 13 + 5 + (10680 + 9) + (340 + 9);
    const double wire = bytes * 10 / 115200;  // 8N1: ten bits a byte
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        SimulatorProcess sim(panelsim);
        if (sim.path.empty()) {
            printf("cannot start %s\n", panelsim.c_str());
            return;
        }
        setenv("HALVORANLINK_SERIAL_PORTS", sim.path.c_str(), 1);
        const Clock::time_point start = Clock::now();
        const int result = ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
        times.push_back(Seconds(Clock::now() - start));
        if (result != 1)
            printf("run %d: ConnectToCP returned %d\n", run, result);
        DisconnectCP();
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    printf("ConnectToCP: median %.1f ms (min %.1f, max %.1f) over %zu runs\n", median * 1e3,
           times.front() * 1e3, times.back() * 1e3, times.size());
    printf("  wire time of its %.0f bytes at 115200 baud: %.1f ms; ratio %.2f\n", bytes, wire * 1e3,
           median / wire);
    printf("  (the panel paces its side to 115200 baud; the library's 30 bytes go unpaced)\n");
}

std::vector<uint8_t> MixedStream(size_t target) {
    std::vector<uint8_t> stream;
    uint8_t data[340];
    for (size_t i = 0; i < sizeof data; ++i) data[i] = uint8_t(i * 7);
    while (stream.size() < target) {
        for (const std::vector<uint8_t>& f : {halvoranlink::MakeLinkFrame(1, 400, 4, data, 0),
                                              halvoranlink::MakeLinkFrame(1, 404, 4, data, 4),
                                              halvoranlink::MakeLinkFrame(1, 1000, 200, data, 200),
                                              halvoranlink::MakeLinkFrame(2, 0, 340, data, 340)})
            stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

void MeasureParser() {
    const std::vector<uint8_t> stream = MixedStream(64u << 20);
    halvoranlink::FrameParser parser;
    size_t frames = 0;
    const Clock::time_point start = Clock::now();
    for (uint8_t b : stream) frames += parser.Step(b) == halvoranlink::ParseEvent::kFrame;
    const double s = Seconds(Clock::now() - start);
    printf("frame parser: %.0f MB/s (%zu frames in %.1f MB)\n", double(stream.size()) / s / 1e6,
           frames, double(stream.size()) / 1e6);

    const std::vector<uint8_t> small(stream.begin(), stream.begin() + (4u << 20));
    halvoranlink::MemoryTransport link;
    halvoranlink::Link().answerState.store(0);
    halvoranlink::ReceivePipeline pipeline;
    const Clock::time_point applyStart = Clock::now();
    pipeline.Feed(small.data(), small.size());
    const double as = Seconds(Clock::now() - applyStart);
    printf("frame parser with each frame applied and the state-update loop run: %.1f MB/s\n",
           double(small.size()) / as / 1e6);
}

// CPU time and wake-ups of this process over a quiet window.
struct IdleFigure {
    double cpuMsPerSecond;
    double wakeupsPerSecond;
};

IdleFigure MeasureQuietWindow(std::chrono::seconds window) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double cpu0 = CpuSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(window);
    const double cpu = CpuSeconds() - cpu0;
    const double wall = Seconds(Clock::now() - start);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const double switches = double(after.ru_nvcsw - before.ru_nvcsw);
    return {cpu / wall * 1e3, switches / wall};
}

void PrintIdle(const char* what, const IdleFigure& f) {
    printf("%s: %.2f ms of CPU per second (%.3f%% of one core), %.1f wake-ups per second\n", what,
           f.cpuMsPerSecond, f.cpuMsPerSecond / 10, f.wakeupsPerSecond);
}

// The same window with one thread that only sleeps until its next 100 ms tick: what ten
// wake-ups a second cost on this machine, whatever is done in them.
void MeasureWakeupFloor() {
    std::atomic<bool> stop{false};
    std::thread ticker([&] {
        Clock::time_point next = Clock::now();
        while (!stop.load()) {
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PrintIdle("  for comparison, a thread that only wakes every 100 ms",
              MeasureQuietWindow(std::chrono::seconds(5)));
    stop.store(true);
    ticker.join();
}

void MeasureIdle(const std::string& panelsim) {
    SimulatorProcess sim(panelsim);
    setenv("HALVORANLINK_SERIAL_PORTS", sim.path.c_str(), 1);
    if (ConnectToCP(LINK_SERIAL, 1, "", "1234", "") != 1) {
        printf("idle: cannot connect\n");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PrintIdle("connected and idle (serial link)", MeasureQuietWindow(std::chrono::seconds(5)));
    DisconnectCP();
    MeasureWakeupFloor();
}

}  // namespace

int main(int argc, char** argv) {
    // halvoranlink_bench [--idle] [path/to/panelsim]: --idle measures the idle cost only.
    const bool idleOnly = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    const int rest = idleOnly ? 2 : 1;
    const std::string panelsim = argc > rest ? argv[rest] : PANELSIM_PROGRAM;
    if (!idleOnly) {
        MeasureConnect(panelsim);
        MeasureParser();
    }
    MeasureIdle(panelsim);
    return 0;
}
