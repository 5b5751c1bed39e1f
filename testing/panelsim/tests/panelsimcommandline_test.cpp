// The panelsim program's command line: a value an option cannot take is named on standard
// error with what the option takes, and an unknown option or a word that is no option is
// named, before the usage, and the program ends with status 2 without serving; the values the
// usage offers are taken.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Outcome {
    int status = -1;  // the exit status; -1 when it did not end within the wait
    std::string out;
    std::string err;
};

// Starts the program with the arguments and reads its output until it ends or the wait is
// over; stop, once that much of its standard output has come, ends it with SIGTERM.
Outcome RunPanelsim(const std::vector<std::string>& arguments, const std::string& stop = {}) {
    Outcome run;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv{const_cast<char*>(PANELSIM_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, PANELSIM_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    const Clock::time_point deadline = Clock::now() + 20s;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    bool stopped = false;
    while (spawned == 0 && (fds[0].fd >= 0 || fds[1].fd >= 0) && Clock::now() < deadline) {
        if (poll(fds, 2, 100) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, size_t(n));
            } else {
                fds[i].fd = -1;
            }
        }
        if (!stop.empty() && !stopped && run.out.find(stop) != std::string::npos) {
            kill(pid, SIGTERM);
            stopped = true;
        }
    }
    const bool ended = fds[0].fd < 0 && fds[1].fd < 0;
    close(out[0]);
    close(err[0]);
    if (spawned != 0)
        return run;
    if (!ended)
        kill(pid, SIGKILL);  // still serving when the wait was over
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct RefusedCase {
    std::vector<std::string> arguments;
    std::string said;  // the first line on standard error
};

// Each command line ends the program with status 2 and nothing served, its fault named on the
// first line of standard error and the usage right after it.
void ExpectNamedBeforeTheUsage(const std::vector<RefusedCase>& cases) {
    for (const RefusedCase& c : cases) {
        std::string line;
        for (const std::string& a : c.arguments) line += " " + a;
        SCOPED_TRACE("panelsim" + line);
        const Outcome run = RunPanelsim(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "") << "it served";
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.said);
        EXPECT_EQ(run.err.find("\nUsage: panelsim "), c.said.size()) << run.err;
    }
}

TEST(PanelsimCommandLine, AWrongValueIsNamedWithWhatTheOptionTakes) {
    ExpectNamedBeforeTheUsage({
        {{"--device", "4242"},
         "panelsim: --device 4242: not ID:TYPE, an identifier and one type character (e.g. "
         "4242:1)"},
        {{"--device", "4242:12"},
         "panelsim: --device 4242:12: not ID:TYPE, an identifier and one type character (e.g. "
         "4242:1)"},
        {{"--device", "0:1"},
         "panelsim: --device 0:1: the identifier is not a number from 1 to 16777214"},
        {{"--device", "16777215:1"},
         "panelsim: --device 16777215:1: the identifier is not a number from 1 to 16777214"},
        {{"--device", "42x:1"},
         "panelsim: --device 42x:1: the identifier is not a number from 1 to 16777214"},
        {{"--device", "4242:Z"},
         "panelsim: --device 4242:Z: the type is not one of 1, 2, 4 to 8, < (zones), E, W "
         "(outputs)"},
        {{"--device", "4242:3"},
         "panelsim: --device 4242:3: the type is not one of 1, 2, 4 to 8, < (zones), E, W "
         "(outputs)"},
        {{"--relay", "99999"},
         "panelsim: --relay 99999: not a port from 0 to 65535 (0: a free port)"},
        {{"--lived-in", "--relay", "-1"},
         "panelsim: --relay -1: not a port from 0 to 65535 (0: a free port)"},
        {{"--relay", "port"},
         "panelsim: --relay port: not a port from 0 to 65535 (0: a free port)"},
        {{"--answer", "maybe"},
         "panelsim: --answer maybe: not one of accept, limited, programming, armed, silent"},
        {{"--camera", "32"}, "panelsim: --camera 32: not a zone index from 0 to 31"},
        {{"--camera", "yard"}, "panelsim: --camera yard: not a zone index from 0 to 31"},
        {{"--baud", "fast"}, "panelsim: --baud fast: not a speed from 1 to 999999999 baud"},
        {{"--baud", "0"}, "panelsim: --baud 0: not a speed from 1 to 999999999 baud"},
        {{"--baud", "-5"}, "panelsim: --baud -5: not a speed from 1 to 999999999 baud"},
        {{"--baud", "1000000000"},
         "panelsim: --baud 1000000000: not a speed from 1 to 999999999 baud"},
        {{"--receive-baud", "0"},
         "panelsim: --receive-baud 0: not a speed from 1 to 999999999 baud"},
        {{"--receive-baud", "-9600"},
         "panelsim: --receive-baud -9600: not a speed from 1 to 999999999 baud"},
    });
}

TEST(PanelsimCommandLine, AnUnknownOptionOrAWordIsNamed) {
    ExpectNamedBeforeTheUsage({
        {{"-x"}, "panelsim: unknown option -x"},
        {{"--lived-in", "--quiet"}, "panelsim: unknown option --quiet"},
        {{"--baud=9600"}, "panelsim: unknown option --baud=9600"},
        {{"yard"}, "panelsim: yard: not an option (it takes options only)"},
        {{"--modem", "-"}, "panelsim: -: not an option (it takes options only)"},
        {{"--lived-in", "--camera"}, "panelsim: --camera needs a value"},
    });
}

// Every value at the edges of what the usage offers starts the simulator, which prints its
// terminal first and its relay's line.
TEST(PanelsimCommandLine, TheValuesTheUsageOffersAreTaken) {
    const Outcome run =
        RunPanelsim({"--device", "16777214:1", "--device", "1:<",       "--device",
                     "2:W",      "--camera",   "0",        "--camera",  "31",
                     "--answer", "accept",     "--baud",   "999999999", "--receive-baud",
                     "1",        "--relay",    "0",        "--title",   "North"},
                    "relay ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("/dev/", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nrelay 127.0.0.1:"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

}  // namespace
