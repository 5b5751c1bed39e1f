/*
 * Runs the port holder program as a child, with one pipe to its input and one from its output.
 * Construction spawns it and blocks until its first line, its end or a timeout, so the reply is
 * settled before a test goes on. Closing the input pipe is what tells the child to end; the
 * destructor kills it if it does not end in time.
 */
#include "halvoranlink/transport/tests/portholderprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace linktest {

namespace {

constexpr int kReadyWaitMs = 10000;
constexpr int kEndWaitMs = 5000;

// The first line the holder prints, without its newline; what came when it printed no whole
// line in time.
std::string FirstLine(int output) {
    // One deadline covers the whole line: each round polls only for what is left, so output
    // arriving in pieces cannot stretch the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyWaitMs);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{output, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return text + " (no whole line in time)";
        char buffer[256];
        const ssize_t n = read(output, buffer, sizeof buffer);
        // The suffix keeps a cut-off line from passing as a whole one: "ready" without its newline
        // becomes "ready (it ended)", which ready() rejects.
        if (n <= 0)
            return text + " (it ended)";
        text.append(buffer, size_t(n));
    }
    return text.substr(0, text.find('\n'));
}

// Waits for the child's end; false when it did not end in time.
bool Reaped(pid_t pid, int timeoutMs) {
    // A pidfd polls readable once the process ends, which gives waitpid the time limit it lacks.
    // Where no handle is had, waitpid waits without a limit.
    const int handle = int(syscall(SYS_pidfd_open, pid, 0));
    if (handle >= 0) {
        pollfd p{handle, POLLIN, 0};
        const bool ended = poll(&p, 1, timeoutMs) == 1;
        close(handle);
        if (!ended)
            return false;
    }
    return waitpid(pid, nullptr, 0) == pid;
}

}  // namespace

PortHolder::PortHolder(const std::string& path, const std::string& name)
    : PortHolder(std::vector<std::string>{name, "hold", path}) {}

PortHolder::PortHolder(int number)
    : PortHolder(std::vector<std::string>{"portholder", "instance", std::to_string(number)}) {}

PortHolder::PortHolder(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lose close-on-exec while the pipes' own descriptors keep it, so the child
    // never holds the write end of its own input, which would keep that input from closing.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, PORT_HOLDER, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With its copy of the output's write end still open here, FirstLine would not see the end of
    // a child that died.
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    reply_ = pid_ > 0 ? FirstLine(output[0]) : std::string("cannot: it did not start");
    close(output[0]);
}

PortHolder::~PortHolder() {
    if (!Leave()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void PortHolder::StartReading() {
    [[maybe_unused]] ssize_t n = write(input_, "r", 1);
}

bool PortHolder::Leave() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    // ended_ lets the destructor follow an explicit Leave without waiting again for a pid already
    // reaped.
    if (pid_ <= 0 || ended_)
        return true;
    ended_ = Reaped(pid_, kEndWaitMs);
    return ended_;
}

}  // namespace linktest
