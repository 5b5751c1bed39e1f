// A program that reads the port beside the library without taking its lock (a cat or a
// terminal program started before the connect) takes answers meant for the library, which
// the lock cannot prevent: the connect that misses an answer names that program. Over the
// modem, whose waits the tests can shorten, with a silent panel behind it: a reader that reads
// from the start takes the modem's answers, one that starts once the log-in is out misses the
// panel's with the library.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "halvoranlink/transport/tests/linefixture.h"

namespace linktest {
namespace {

// A process of the test's own that has the device open, no lock taken, and reads whatever
// comes once it is told to start, until the object goes.
class UnlockedReader {
public:
    static constexpr const char* kName = "panelreader";

    explicit UnlockedReader(const std::string& path) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int start[2];
        if (fd < 0 || pipe2(start, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_NAME, kName);
            close(start[1]);
            char byte;
            if (read(start[0], &byte, 1) != 1)
                _exit(0);
            char buffer[256];
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, -1) < 0 && errno != EINTR)
                    _exit(1);
                if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                    _exit(0);
                [[maybe_unused]] ssize_t n = read(fd, buffer, sizeof buffer);
            }
        }
        close(fd);
        close(start[0]);
        start_ = start[1];
    }
    ~UnlockedReader() {
        if (start_ >= 0)
            close(start_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    UnlockedReader(const UnlockedReader&) = delete;
    UnlockedReader& operator=(const UnlockedReader&) = delete;

    pid_t pid() const { return pid_; }
    void Start() { [[maybe_unused]] ssize_t n = write(start_, "R", 1); }
    std::string Named(const std::string& path) const {
        return " (" + path + " is also open in " + kName + ", process " + std::to_string(pid_) +
               ")";
    }

private:
    pid_t pid_ = -1;
    int start_ = -1;
};

using PortReader = LineTest;

panelsim::SimulatorOptions SilentPanel() {
    panelsim::SimulatorOptions silent;
    silent.logInAnswer = panelsim::LogInAnswer::kSilent;
    return silent;
}

// The error of the answer missed, by which one the reader took first: one of the modem's, or,
// should the library have read each of those first, the silent panel's.
std::string MissedAnswerText(int code) {
    switch (code) {
        case 89:
            return "Modem not answers!";
        case 90:
            return "No answer for <AT+MS=v90> request!";
        case 91:
            return std::string("Cannot connect to unit via phone number <") + kNumber + ">!";
        case 206:
            return "Control panel does not answer!";
        default:
            return "(no answer missed)";
    }
}

TEST_F(PortReader, ItTakesTheModemsAnswersAndIsNamed) {
    StartModem({}, SilentPanel());
    const std::string path = modem_->devicePath();
    UnlockedReader reader(path);
    ASSERT_GT(reader.pid(), 0);
    reader.Start();
    EXPECT_EQ(ConnectModem(), 0);
    std::string text;
    const int code = LastError(&text);
    EXPECT_EQ(text, MissedAnswerText(code) + reader.Named(path));
}

TEST_F(PortReader, ReadingOnceTheLogInIsOutItIsNamedWhenThePanelDoesNotAnswer) {
    StartModem({}, SilentPanel());
    const std::string path = modem_->devicePath();
    UnlockedReader reader(path);
    ASSERT_GT(reader.pid(), 0);
    int result = -1;
    std::thread connect([&] { result = ConnectModem(); });
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() != 0; }, 10s));
    reader.Start();
    connect.join();
    EXPECT_EQ(result, 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 206);
    EXPECT_EQ(text, MissedAnswerText(206) + reader.Named(path));
}

}  // namespace
}  // namespace linktest
