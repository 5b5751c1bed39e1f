// Timed figures of the link library (a tool, not a test):
//   1. a full ConnectToCP over a pseudo-terminal at 115200 baud against the time its bytes
//      need on the wire, as a ratio;
//   2. frame parser throughput in MB/s (the parser alone, and with the frames applied);
//   3. CPU time and wake-ups of the library's threads while connected and idle, against a bare
//      thread that wakes every 100 ms beside them on the same CPU: every wake-up of each, from
//      the kernel's schedstat, over 30 s in six parts on six CPUs; the ratio of the median
//      wake-ups in each part, and the median of those; the library's threads in the order they
//      were started: the receive thread, then the clock thread;
//   4. the same connection and idle figures over the relay (LAN, loopback TCP) and over the
//      modem emulator (PSTN), with the connect time beside the dialogue's fixed waits.
// The panel is the panelsim program in a child process, so the CPU figures are the library's.
//
//   halvoranlink_bench [--idle] [path/to/panelsim]   (--idle: figure 3 only, serial link)

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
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
#include <memory>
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

// The idle figures: every wake-up of each thread over this span, in parts of equal length, each
// on another CPU and after a settling time of its own.
constexpr std::chrono::seconds kIdleSpan(30);
constexpr std::chrono::seconds kLineIdleSpan(10);
constexpr int kIdleParts = 6;
constexpr std::chrono::milliseconds kSettle(300);
// How often the threads' counters are read: far more often than they wake, so that each change
// is one wake-up.
constexpr std::chrono::milliseconds kPoll(2);

std::vector<pid_t> ThreadIds() {
    std::vector<pid_t> tids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                tids.push_back(pid_t(std::atoi(entry->d_name)));
        closedir(tasks);
    }
    std::sort(tids.begin(), tids.end());
    return tids;
}

// The wake-ups of one thread, from its /proc/self/task/TID/schedstat (CPU time in ns, time
// waited, times run on a CPU), read every kPoll: each rise of the last is a wake-up, and the CPU
// time since the read before is its cost.
class ThreadWakes {
public:
    explicit ThreadWakes(pid_t tid)
        : tid_(tid),
          fd_(open(("/proc/self/task/" + std::to_string(tid) + "/schedstat").c_str(),
                   O_RDONLY | O_CLOEXEC)) {
        Read(ns_, runs_);
    }
    ~ThreadWakes() {
        if (fd_ >= 0)
            close(fd_);
    }
    ThreadWakes(const ThreadWakes&) = delete;
    ThreadWakes& operator=(const ThreadWakes&) = delete;

    pid_t tid() const { return tid_; }
    // Reads the counters; true when the thread ran since the last read, a wake-up whose CPU
    // time is kept under part (the part of the span the read falls in, -1 while settling).
    bool Poll(int part) {
        unsigned long long ns = 0, runs = 0;
        if (!Read(ns, runs) || runs == runs_)
            return false;
        wakes_.push_back({part, double(ns - ns_)});
        ns_ = ns;
        runs_ = runs;
        return true;
    }
    struct Wake {
        int part;
        double ns;
    };
    const std::vector<Wake>& wakes() const { return wakes_; }

private:
    bool Read(unsigned long long& ns, unsigned long long& runs) const {
        char text[128];
        const ssize_t n = fd_ < 0 ? -1 : pread(fd_, text, sizeof text - 1, 0);
        if (n <= 0)
            return false;
        text[n] = '\0';
        unsigned long long waited = 0;
        return sscanf(text, "%llu %llu %llu", &ns, &waited, &runs) == 3;
    }

    pid_t tid_;
    int fd_;
    unsigned long long ns_ = 0, runs_ = 0;
    std::vector<Wake> wakes_;
};

// One thread that only sleeps until its next 100 ms tick: what ten wake-ups a second cost on
// this machine, whatever is done in them. Its first tick comes a period after start.
class BareTicker {
public:
    explicit BareTicker(Clock::time_point start)
        : thread_([this, start] {
              tid_.store(pid_t(syscall(SYS_gettid)));
              Clock::time_point next = start;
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
    pid_t tid() const {
        while (tid_.load() == 0) std::this_thread::yield();
        return tid_.load();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<pid_t> tid_{0};
    std::thread thread_;
};

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The CPUs this process may use.
std::vector<int> AllowedCpus() {
    std::vector<int> cpus;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    return cpus;
}

void PinTo(pid_t tid, const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    sched_setaffinity(tid, sizeof set, &set);
}

// Puts the measured threads on cpu and this thread, which reads their counters, on the others,
// so that its own wake-ups do not fall on theirs.
void PinThreads(const std::vector<pid_t>& measured, int cpu, const std::vector<int>& allowed) {
    for (pid_t tid : measured) PinTo(tid, {cpu});
    std::vector<int> others;
    for (int c : allowed)
        if (c != cpu)
            others.push_back(c);
    if (!others.empty())
        PinTo(0, others);
}

struct WakeFigures {
    double nsPerSecond = 0;
    double wakeupsPerSecond = 0;
    double medianNs = 0;
};

// The figures of the wake-ups in one part, or in all (part -1); those of the settling times
// (part -1) are left out.
WakeFigures Figures(const std::vector<ThreadWakes::Wake>& wakes, double seconds, int part = -1) {
    std::vector<double> costs;
    double sum = 0;
    for (const ThreadWakes::Wake& w : wakes)
        if (part < 0 ? w.part >= 0 : w.part == part) {
            costs.push_back(w.ns);
            sum += w.ns;
        }
    return {sum / seconds, double(costs.size()) / seconds, Median(costs)};
}

void PrintFigures(const std::string& what, const WakeFigures& f) {
    printf("%s: %.3f ms of CPU per second (%.4f%% of one core), %.1f wake-ups per second, "
           "%.1f us a wake-up (median %.1f us)\n",
           what.c_str(), f.nsPerSecond / 1e6, f.nsPerSecond / 1e7, f.wakeupsPerSecond,
           f.wakeupsPerSecond > 0 ? f.nsPerSecond / 1e3 / f.wakeupsPerSecond : 0.0,
           f.medianNs / 1e3);
}

// The connected, idle library against a bare ticker that runs beside it: both on one CPU (so
// that they meet its load, caches and power states alike), the ticker waking halfway between
// the library's clock ticks. Every wake-up of each is measured. Each part of the span runs on
// another CPU and gives the ratio of the library's median wake-up to the ticker's; the figure
// is the median of these ratios, so that one CPU busier or slower than the rest does not make
// it. The library's threads are the process's other threads, in the order they were started.
void ReportIdle(const std::string& heading, std::chrono::seconds span) {
    const pid_t self = pid_t(syscall(SYS_gettid));
    std::vector<std::unique_ptr<ThreadWakes>> library;
    for (pid_t tid : ThreadIds())
        if (tid != self)
            library.push_back(std::make_unique<ThreadWakes>(tid));
    // The library's clock ticks: wait for one, to place the ticker between them.
    const Clock::time_point looking = Clock::now();
    for (bool woke = false; !woke && Clock::now() - looking < std::chrono::seconds(2);) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const auto& thread : library) woke = thread->Poll(-1) || woke;
    }
    BareTicker ticker(Clock::now() - std::chrono::milliseconds(50));
    ThreadWakes bare(ticker.tid());
    std::vector<pid_t> measured = {bare.tid()};
    for (const auto& thread : library) measured.push_back(thread->tid());
    const std::vector<int> allowed = AllowedCpus();

    const Clock::duration partSpan = Clock::duration(span) / kIdleParts;
    double seconds = 0;
    std::vector<int> cpus;
    for (int part = 0; part < kIdleParts; ++part) {
        const int cpu = allowed.empty() ? sched_getcpu()
                                        : allowed[size_t(part) * allowed.size() / kIdleParts];
        cpus.push_back(cpu);
        PinThreads(measured, cpu, allowed);
        std::this_thread::sleep_for(kSettle);
        bare.Poll(-1);
        for (const auto& thread : library) thread->Poll(-1);
        const Clock::time_point start = Clock::now();
        for (Clock::time_point next = start + kPoll; next < start + partSpan; next += kPoll) {
            std::this_thread::sleep_until(next);
            bare.Poll(part);
            for (const auto& thread : library) thread->Poll(part);
        }
        seconds += Seconds(Clock::now() - start);
    }
    PinTo(0, allowed);
    for (pid_t tid : measured) PinTo(tid, allowed);

    std::vector<ThreadWakes::Wake> all;
    for (const auto& thread : library)
        all.insert(all.end(), thread->wakes().begin(), thread->wakes().end());
    printf("%s, every wake-up over %.0f s, side by side on one CPU at a time:\n",
           heading.c_str(), seconds);
    PrintFigures("  the connected library's threads", Figures(all, seconds));
    for (size_t i = 0; i < library.size(); ++i)
        PrintFigures("    its thread " + std::to_string(i + 1),
                     Figures(library[i]->wakes(), seconds));
    PrintFigures("  a thread that only wakes every 100 ms", Figures(bare.wakes(), seconds));
    std::vector<double> ratios;
    std::string each;
    for (int part = 0; part < kIdleParts; ++part) {
        const double partSeconds = seconds / kIdleParts;
        ratios.push_back(Figures(all, partSeconds, part).medianNs /
                         Figures(bare.wakes(), partSeconds, part).medianNs);
        char text[32];
        snprintf(text, sizeof text, "%s%.2f (CPU %d)", part > 0 ? ", " : "", ratios.back(),
                 cpus[size_t(part)]);
        each += text;
    }
    printf("  the library against the bare thread: %.2f times a wake-up (median of the parts "
           "of %.0f s: %s)\n",
           Median(ratios), seconds / kIdleParts, each.c_str());
}

void MeasureIdle(const std::string& panelsim) {
    SimulatorProcess sim(panelsim);
    setenv("HALVORANLINK_SERIAL_PORTS", sim.path.c_str(), 1);
    if (ConnectToCP(LINK_SERIAL, 1, "", "1234", "") != 1) {
        printf("idle: cannot connect\n");
        return;
    }
    ReportIdle("idle (serial link)", kIdleSpan);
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
    ReportIdle(std::string("  ") + line.name + ", idle", kLineIdleSpan);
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
