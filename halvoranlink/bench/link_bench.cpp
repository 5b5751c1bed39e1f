// Timed figures of the link library (a tool, not a test):
//   1. a full ConnectToCP over a pseudo-terminal at 115200 baud against the time its bytes
//      need on the wire, as a ratio;
//   2. frame parser throughput in MB/s (the parser alone, and with the frames applied);
//   3. CPU time and wake-ups of the library's threads while connected and idle, against a bare
//      thread that wakes every 100 ms and runs beside them: per thread, from the kernel's
//      schedstat, over 15 windows of 2 s (medians); the library's threads in the order they
//      were started: the receive thread, then the clock thread;
//   4. the same connection and idle figures over the relay (LAN, loopback TCP) and over the
//      modem emulator (PSTN), with the connect time beside the dialogue's fixed waits.
// The panel is the panelsim program in a child process, so the CPU figures are the library's.
//
//   halvoranlink_bench [--idle] [path/to/panelsim]   (--idle: figure 3 only, serial link)

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frames/frameparser.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/transport/memorytransport.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The panel simulator program as a child (pacing what it sends to 115200 baud unless other
// arguments are given); its first line is the pty path, then one line per extra line asked.
struct SimulatorProcess {
    pid_t pid = -1;
    std::string path;
    std::string modemPath;  // from "modem PATH"
    int relayPort = 0;      // from "relay 127.0.0.1:PORT"

    explicit SimulatorProcess(const std::string& program,
                              std::vector<std::string> args = {"--baud", "115200"}) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = "";
        if (f != nullptr && fgets(line, sizeof line, f) != nullptr)
            path.assign(line, strcspn(line, "\n"));
        const size_t more = size_t(std::count(args.begin(), args.end(), "--modem") +
                                   std::count(args.begin(), args.end(), "--relay"));
        for (size_t i = 0; i < more && f != nullptr && fgets(line, sizeof line, f) != nullptr;
             ++i) {
            const std::string text(line, strcspn(line, "\n"));
            if (text.rfind("modem ", 0) == 0)
                modemPath = text.substr(6);
            else if (text.rfind("relay 127.0.0.1:", 0) == 0)
                relayPort = std::atoi(text.c_str() + 16);
        }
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

// The idle figures: windows of this length after a settling time, 15 of them for the serial
// link, 5 for each of the other two.
constexpr int kIdleWindows = 15;
constexpr int kLineIdleWindows = 5;
constexpr std::chrono::milliseconds kIdleWindow(2000);
constexpr std::chrono::milliseconds kSettle(300);

// CPU time and times scheduled (each a wake-up, for a thread that sleeps) of one thread, from
// /proc/self/task/TID/schedstat, in nanoseconds.
struct ThreadTime {
    double ns = 0;
    double wakeups = 0;
};

std::map<pid_t, ThreadTime> ThreadTimes() {
    std::map<pid_t, ThreadTime> times;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return times;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
        if (FILE* f = fopen(path.c_str(), "r")) {
            unsigned long long ns = 0, waited = 0, slices = 0;
            if (fscanf(f, "%llu %llu %llu", &ns, &waited, &slices) == 3)
                times[pid_t(std::atoi(entry->d_name))] = {double(ns), double(slices)};
            fclose(f);
        }
    }
    closedir(tasks);
    return times;
}

// One thread that only sleeps until its next 100 ms tick: what ten wake-ups a second cost on
// this machine, whatever is done in them.
class BareTicker {
public:
    BareTicker()
        : thread_([this] {
              tid_.store(pid_t(syscall(SYS_gettid)));
              Clock::time_point next = Clock::now();
              while (!stop_.load()) {
                  next += std::chrono::milliseconds(100);
                  std::this_thread::sleep_until(next);
              }
          }) {}
    ~BareTicker() {
        stop_.store(true);
        thread_.join();
    }
    BareTicker(const BareTicker&) = delete;
    BareTicker& operator=(const BareTicker&) = delete;
    pid_t tid() const { return tid_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<pid_t> tid_{0};
    std::thread thread_;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One quiet window: what the library's threads (every thread but this one and the ticker's)
// and the ticker cost in it, per second.
struct IdleWindow {
    ThreadTime library;
    ThreadTime bare;
    std::map<pid_t, ThreadTime> threads;  // the library's, one by one
};

ThreadTime PerSecond(const ThreadTime& before, const ThreadTime& after, double wall) {
    return {(after.ns - before.ns) / wall, (after.wakeups - before.wakeups) / wall};
}

IdleWindow MeasureSideBySide(std::chrono::milliseconds window) {
    BareTicker ticker;
    std::this_thread::sleep_for(kSettle);
    const std::map<pid_t, ThreadTime> before = ThreadTimes();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(window);
    const std::map<pid_t, ThreadTime> after = ThreadTimes();
    const double wall = Seconds(Clock::now() - start);
    IdleWindow result;
    for (const auto& [tid, end] : after) {
        const auto began = before.find(tid);
        if (tid == getpid() || began == before.end())
            continue;
        const ThreadTime cost = PerSecond(began->second, end, wall);
        if (tid == ticker.tid()) {
            result.bare = cost;
            continue;
        }
        result.threads[tid] = cost;
        result.library.ns += cost.ns;
        result.library.wakeups += cost.wakeups;
    }
    return result;
}

void PrintCost(const char* what, double nsPerSecond, double wakeupsPerSecond) {
    printf("%s: %.3f ms of CPU per second (%.4f%% of one core), %.1f wake-ups per second, %.1f us "
           "a wake-up\n",
           what, nsPerSecond / 1e6, nsPerSecond / 1e7, wakeupsPerSecond,
           wakeupsPerSecond > 0 ? nsPerSecond / 1e3 / wakeupsPerSecond : 0.0);
}

// The connected, idle library against a bare ticker that runs beside it, in the same windows:
// both meet the machine's load alike. Each window gives the ratio of the two; the medians of the
// windows are printed under heading. A new ticker for each window, so that its phase against
// the library's clock differs from window to window.
void ReportIdle(const std::string& heading, int count) {
    std::vector<IdleWindow> windows;
    for (int i = 0; i < count; ++i) windows.push_back(MeasureSideBySide(kIdleWindow));
    std::vector<double> libraryNs, libraryWakeups, bareNs, bareWakeups, ratios;
    std::map<size_t, std::vector<double>> threadNs, threadWakeups;  // by place among the threads
    for (const IdleWindow& w : windows) {
        libraryNs.push_back(w.library.ns);
        libraryWakeups.push_back(w.library.wakeups);
        bareNs.push_back(w.bare.ns);
        bareWakeups.push_back(w.bare.wakeups);
        ratios.push_back(w.library.ns / w.bare.ns);
        size_t place = 0;
        for (const auto& [tid, cost] : w.threads) {
            threadNs[place].push_back(cost.ns);
            threadWakeups[place++].push_back(cost.wakeups);
        }
    }
    printf("%s, medians of %d windows of %.0f s, side by side:\n", heading.c_str(), count,
           Seconds(kIdleWindow));
    PrintCost("  the connected library's threads", Median(libraryNs), Median(libraryWakeups));
    for (const auto& [place, ns] : threadNs) {
        const std::string what = "    its thread " + std::to_string(place + 1);
        PrintCost(what.c_str(), Median(ns), Median(threadWakeups[place]));
    }
    PrintCost("  a thread that only wakes every 100 ms", Median(bareNs), Median(bareWakeups));
    printf("  the library against the bare thread: %.2f times (windows %.2f to %.2f)\n",
           Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
           *std::max_element(ratios.begin(), ratios.end()));
}

void MeasureIdle(const std::string& panelsim) {
    SimulatorProcess sim(panelsim);
    setenv("HALVORANLINK_SERIAL_PORTS", sim.path.c_str(), 1);
    if (ConnectToCP(LINK_SERIAL, 1, "", "1234", "") != 1) {
        printf("idle: cannot connect\n");
        return;
    }
    ReportIdle("idle (serial link)", kIdleWindows);
    DisconnectCP();
}

}  // namespace

// The relay and the modem: what a connection costs beside the waits it must make, and what a
// connected, idle link costs.
struct Line {
    const char* name;
    int linkType;
    // The dialogue's fixed waits: the relay's four 1000 ms pauses and the 100 ms before the
    // log-in; the modem's 100 ms pause and at least one 100 ms check for each of its five
    // responses.
    double fixedWaitMs;
};
const Line kLines[] = {{"LAN through the relay", LINK_LAN, 4100}, {"modem", LINK_PSTN, 600}};

int ConnectOver(const Line& line, const SimulatorProcess& sim) {
    if (line.linkType == LINK_LAN)
        return ConnectToCP(LINK_LAN, sim.relayPort, "127.0.0.1", "1234", "0011AABBCCDD");
    setenv("HALVORANLINK_SERIAL_PORTS", sim.modemPath.c_str(), 1);
    return ConnectToCP(LINK_PSTN, 1, "5551234", "1234", "");
}

void MeasureLine(const std::string& panelsim, const Line& line) {
    SimulatorProcess sim(panelsim, {"--modem", "--relay", "0"});
    if (sim.modemPath.empty() || sim.relayPort == 0) {
        printf("%s: cannot start %s with its modem and relay\n", line.name, panelsim.c_str());
        return;
    }
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        const Clock::time_point start = Clock::now();
        const int result = ConnectOver(line, sim);
        times.push_back(Seconds(Clock::now() - start));
        if (result != 1)
            printf("%s run %d: ConnectToCP returned %d\n", line.name, run, result);
        if (run < 2)
            DisconnectCP();
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    printf("%s: ConnectToCP median %.1f ms (min %.1f, max %.1f) over %zu runs\n", line.name,
           median * 1e3, times.front() * 1e3, times.back() * 1e3, times.size());
    printf("  its fixed waits: %.0f ms; beyond them: %.1f ms\n", line.fixedWaitMs,
           median * 1e3 - line.fixedWaitMs);
    ReportIdle(std::string("  ") + line.name + ", idle", kLineIdleWindows);
    DisconnectCP();
}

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
    if (!idleOnly)
        for (const Line& line : kLines) MeasureLine(panelsim, line);
    return 0;
}
