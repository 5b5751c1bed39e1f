// A client that ends while connected, without DisconnectCP: the library's unload logs out,
// stops its threads and lets the process end cleanly (under the sanitizers too, whose reports
// make the client's exit status non-zero).

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "halvoranlink/tests/linkfixture.h"

extern char** environ;

namespace linktest {
namespace {

struct ClientExitCase {
    const char* name;
    const char* mode;  // what the client does once connected (exitclient.cpp)
    bool hangUp;       // the panel hangs up once the client is connected
};

const ClientExitCase kCases[] = {
    {"ReturnsFromMain", "return", false},
    {"CallsExit", "exit", false},
    {"UnloadsTheLibrary", "unload", false},
    {"ReturnsAfterTheLinkWasLost", "lost", true},
};

void PrintTo(const ClientExitCase& c, std::ostream* os) {
    *os << c.name;
}

// The client program as a child process, its standard output read through a pipe.
class ClientProcess {
public:
    explicit ClientProcess(const char* mode) {
        int out[2];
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
        close(out[1]);
        output_ = out[0];
    }
    ~ClientProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Waits until the client printed line (without its newline).
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string text;
        while (text.find(line + "\n") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            text.append(buffer, size_t(n));
        }
        return true;
    }

    // Waits for the client's end; its wait status, or -1 when it did not end in time.
    int WaitForExit(std::chrono::milliseconds timeout) {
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

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

bool IsLogOut(const panelsim::SimFrame& f) {
    return f.structure == 55 && f.value() == 0;
}

class ClientExit : public LinkTest, public ::testing::WithParamInterface<ClientExitCase> {};

TEST_P(ClientExit, LibraryDisconnectsAndTheProcessEndsCleanly) {
    const ClientExitCase& c = GetParam();
    StartPanel();
    ClientProcess client(c.mode);
    ASSERT_TRUE(client.started());
    ASSERT_TRUE(client.WaitForLine("connected", 20s));
    if (c.hangUp)
        panel_->Hangup();
    const int status = client.WaitForExit(30s);
    ASSERT_NE(status, -1) << "the client did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (!c.hangUp) {
        EXPECT_TRUE(panel_->WaitForFrame(IsLogOut, 2s)) << "the unload logged out";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientExit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
