/*
 * Runs the test client as a child process and gathers what it prints through a pipe. ReadMore is
 * the one place that reads the pipe: it appends to a text that keeps growing, and the two output
 * waits call it in a loop against one deadline, so slow output cannot stretch their timeout.
 * WaitForExit reaps the child and clears its id, which leaves the destructor a process to kill
 * only when the end was not seen.
 */
#include "halvoranlink/tests/clientprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace linktest {

ClientProcess::ClientProcess(const char* mode) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the client; the copy made on its standard output
    // loses the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(EXIT_CLIENT), const_cast<char*>(mode),
                    const_cast<char*>(LINK_LIBRARY), nullptr};
    if (posix_spawn(&pid_, EXIT_CLIENT, &actions, nullptr, argv, environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end too, read would never report the end of the output.
    close(out[1]);
    output_ = out[0];
}

ClientProcess::~ClientProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

bool ClientProcess::ReadMore(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{output_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
        return false;
    char buffer[256];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text_.append(buffer, size_t(n));
    return true;
}

bool ClientProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The newline is part of the search, so a line that has arrived only in part does not match
    // yet. Text read by an earlier call is searched again.
    while (text_.find(line + "\n") == std::string::npos)
        if (!ReadMore(deadline))
            return false;
    return true;
}

std::string ClientProcess::OutputUntilEnd(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ReadMore(deadline)) {
    }
    return text_;
}

int ClientProcess::WaitForExit(std::chrono::milliseconds timeout) {
    // waitpid has no timeout; a pidfd turns readable when the process ends, so poll can bound the
    // wait.
    const int handle = int(syscall(SYS_pidfd_open, pid_, 0));
    if (handle < 0)
        return -1;
    pollfd p{handle, POLLIN, 0};
    const bool ended = poll(&p, 1, int(timeout.count())) == 1;
    close(handle);
    int status = 0;
    if (!ended || waitpid(pid_, &status, 0) != pid_)
        return -1;
    pid_ = -1;
    return status;
}

}  // namespace linktest
