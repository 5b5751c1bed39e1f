// A serial port is used by one program at a time, and a port that cannot be opened says why.
// Another holder of the port (a second program using the library, or any process holding a
// lock on it) is refused without a byte read or written and without a change of its settings,
// while the first link works on; the settings found at the connect are back after the
// disconnect. A failed open names the device and the system's cause; a permission failure
// names the device's group where joining it would help; a failure another attempt cannot
// change ends the attempts at once.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "halvoranlink/tests/clientprocess.h"
#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/tests/linkfixture.h"
#include "testing/panelsim/panelinfo.h"

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr uid_t kUnprivileged = 65534;  // nobody
constexpr const char* kNumber = "5551234";
// Three attempts one second apart take two seconds; one attempt takes far less.
constexpr auto kThreeAttempts = 1900ms;
constexpr auto kOneAttempt = 900ms;

// One ConnectToCP over port 1 and what it left.
struct Attempt {
    int result = -1;
    int code = 0;
    std::string text;
    milliseconds took{};
};

Attempt ConnectOnce(int linkType) {
    Attempt attempt;
    const Clock::time_point start = Clock::now();
    attempt.result = ConnectToCP(linkType, 1, linkType == LINK_PSTN ? kNumber : "", "1234", "");
    attempt.took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    char text[512];
    attempt.code = GetErrorString(text, sizeof text);
    attempt.text = text;
    return attempt;
}

// Everything the descriptor delivers until its writer closes it, or until the time-out.
std::string ReadToEnd(int fd, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return text;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return text;
        text.append(buffer, size_t(n));
    }
}

// "result=R error=E ms=T" and the text on the next line (the exit client's and the forked
// child's report).
Attempt ParseAttempt(const std::string& report) {
    Attempt attempt;
    long long took = -1;
    std::istringstream in(report);
    std::string first;
    std::getline(in, first);
    if (std::sscanf(first.c_str(), "result=%d error=%d ms=%lld", &attempt.result, &attempt.code,
                    &took) != 3)
        attempt.result = -1;
    std::getline(in, attempt.text);
    attempt.took = milliseconds(took);
    return attempt;
}

// ConnectToCP once as a user without privileges, so that the device's permissions and its
// exclusive mode hold: as root in a child that gives up root first (keeping the supplementary
// groups given), else in this process. The child does no more than the failed open (no thread
// of the library is running here).
Attempt ConnectUnprivileged(int linkType, const std::vector<gid_t>& groups = {}) {
    if (geteuid() != 0)
        return ConnectOnce(linkType);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        if (setgroups(groups.size(), groups.data()) != 0 || setgid(kUnprivileged) != 0 ||
            setuid(kUnprivileged) != 0 || geteuid() != kUnprivileged)
            _exit(3);
        const Attempt attempt = ConnectOnce(linkType);
        char line[700];
        const int length = std::snprintf(
            line, sizeof line, "result=%d error=%d ms=%lld\n%s\n", attempt.result, attempt.code,
            static_cast<long long>(attempt.took.count()), attempt.text.c_str());
        [[maybe_unused]] ssize_t n = write(report[1], line, size_t(length));
        _exit(0);
    }
    close(report[1]);
    const std::string text = child > 0 ? ReadToEnd(report[0], 20s) : std::string();
    close(report[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop root";
    return ParseAttempt(text);
}

// The error number with which a user without privileges fails to open path, 0 when it opens:
// as root in a child that gives up root first (it only opens and closes the device, so the
// threads of a connected library here do not matter), else in this process.
int OpenErrorUnprivileged(const std::string& path) {
    auto openError = [&path] {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno;
        close(fd);
        return 0;
    };
    if (geteuid() != 0)
        return openError();
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0)
            _exit(255);
        _exit(openError());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A pseudo-terminal of the test's own, its slave side standing in for a serial adaptor.
class Terminal {
public:
    Terminal() {
        char name[256] = "";
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            fcntl(slave_, F_SETFD, FD_CLOEXEC);
            path_ = name;
        }
    }
    ~Terminal() {
        if (master_ >= 0)
            close(master_);
        if (slave_ >= 0)
            close(slave_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const std::string& path() const { return path_; }
    int slave() const { return slave_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// The name of the group that owns the node, as ls -l shows it.
std::string OwningGroup(const std::string& path) {
    struct stat node {};
    if (stat(path.c_str(), &node) != 0)
        return "?";
    const group* entry = getgrgid(node.st_gid);
    return entry != nullptr ? entry->gr_name : std::to_string(node.st_gid);
}

// A process that holds an exclusive lock on the device and does nothing else with it, until
// the object goes.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2];
        int release[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
                _exit(3);
            [[maybe_unused]] ssize_t n = write(ready[1], "L", 1);
            close(ready[1]);
            char byte;
            n = read(release[0], &byte, 1);  // until the test closes its end
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        locked_ = ReadToEnd(ready[0], 5s) == "L";
        close(ready[0]);
    }
    ~LockHolder() {
        if (release_ >= 0)
            close(release_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int BytesWaiting(int fd) {
    int waiting = -1;
    ioctl(fd, FIONREAD, &waiting);
    return waiting;
}

// The serial and the modem link open their port the same way; only the error differs.
struct PortLink {
    const char* name;
    int linkType;
    int code;
    const char* text;  // the error text up to the cause
};

void PrintTo(const PortLink& c, std::ostream* out) {
    *out << c.name;
}

const PortLink kPortLinks[] = {
    {"serial", LINK_SERIAL, 198, "Cannot open serial port 1! ("},
    {"modem", LINK_PSTN, 200, "Cannot connect via modem on serial port 1! ("},
};

class FailedOpen : public LinkTest, public testing::WithParamInterface<PortLink> {
protected:
    void Offer(const std::string& path) { setenv("HALVORANLINK_SERIAL_PORTS", path.c_str(), 1); }
    std::string Expected(const std::string& cause) const { return GetParam().text + cause + ")"; }
};

// A refused open says which of the device's rights stand in the way for the user it was
// refused to, and names the device's group to join only where that would allow the open. As
// root the terminal is the superuser's, its group tty (or given to the unprivileged user), opened
// by a child that gave up root and is in the group or not; an ordinary user can make only a
// device of their own: every mix of owner, group and mode is in the advice's own table.
TEST_P(FailedOpen, PermissionDeniedSaysWhatStandsInTheWayAndEndsTheAttemptsAtOnce) {
    enum class User { kOutside, kMember, kOwner };
    const struct Case {
        const char* name;
        bool asRoot;
        mode_t mode;
        User user;
        const char* advice;  // %g: the device's group
    } cases[] = {
        {"another user's, only the owner may", true, 0600, User::kOutside,
         "; the device belongs to another user, and its mode 0600 lets neither its group nor "
         "other users read and write it"},
        {"another user's, its group may read and write", true, 0660, User::kOutside,
         "; you must belong to the group %g, which owns the device, and log in again"},
        {"in its group, which may only read", true, 0640, User::kMember,
         "; you are in the group %g, which owns the device, but its mode 0640 does not let that "
         "group write it"},
        {"in its group, which may not, though others may", true, 0606, User::kMember,
         "; you are in the group %g, which owns the device, but its mode 0606 does not let that "
         "group read or write it"},
        {"the user's own, mode 000", true, 0000, User::kOwner,
         "; the device is yours, but its mode 0000 does not let its owner read or write it"},
        {"the user's own, mode 000", false, 0000, User::kOwner,
         "; the device is yours, but its mode 0000 does not let its owner read or write it"},
        {"the user's own, only readable", false, 0400, User::kOwner,
         "; the device is yours, but its mode 0400 does not let its owner write it"},
    };
    for (const Case& c : cases) {
        if (c.asRoot != (geteuid() == 0))
            continue;
        SCOPED_TRACE(c.name);
        Terminal terminal;
        ASSERT_FALSE(terminal.path().empty());
        ASSERT_EQ(chmod(terminal.path().c_str(), c.mode), 0);
        if (c.asRoot && c.user == User::kOwner) {
            ASSERT_EQ(chown(terminal.path().c_str(), kUnprivileged, kUnprivileged), 0);
        }
        struct stat node {};
        ASSERT_EQ(stat(terminal.path().c_str(), &node), 0);
        std::vector<gid_t> groups;
        if (c.user == User::kMember)
            groups.push_back(node.st_gid);
        std::string advice = c.advice;
        if (const size_t at = advice.find("%g"); at != std::string::npos)
            advice.replace(at, 2, OwningGroup(terminal.path()));
        Offer(terminal.path());
        const Attempt attempt = ConnectUnprivileged(GetParam().linkType, groups);
        EXPECT_EQ(attempt.result, 0);
        EXPECT_EQ(attempt.code, GetParam().code);
        EXPECT_EQ(attempt.text, Expected(terminal.path() + ": Permission denied" + advice));
        EXPECT_LT(attempt.took, kOneAttempt) << "one attempt only";
    }
}

TEST_P(FailedOpen, NotASerialDeviceEndsTheAttemptsAtOnce) {
    // A regular file of the test's own.
    std::string file = (std::filesystem::temp_directory_path() / "port-XXXXXX").string();
    const int fd = mkstemp(file.data());
    ASSERT_GE(fd, 0);
    close(fd);
    for (const std::string& path : {std::string("/dev/null"), file}) {
        SCOPED_TRACE(path);
        Offer(path);
        const Attempt attempt = ConnectOnce(GetParam().linkType);
        EXPECT_EQ(attempt.result, 0);
        EXPECT_EQ(attempt.code, GetParam().code);
        EXPECT_EQ(attempt.text, Expected(path + ": not a serial device"));
        EXPECT_LT(attempt.took, kOneAttempt) << "one attempt only";
    }
    unlink(file.c_str());
}

TEST_P(FailedOpen, BusyDeviceIsTriedThreeTimesAndNamedInUse) {
    // Another program holds the terminal in exclusive mode; root would pass it, so the
    // attempt is made without privileges.
    Terminal terminal;
    ASSERT_FALSE(terminal.path().empty());
    ASSERT_EQ(chmod(terminal.path().c_str(), 0666), 0);
    ASSERT_EQ(ioctl(terminal.slave(), TIOCEXCL), 0);
    Offer(terminal.path());
    const Attempt attempt = ConnectUnprivileged(GetParam().linkType);
    EXPECT_EQ(attempt.result, 0);
    EXPECT_EQ(attempt.code, GetParam().code);
    EXPECT_EQ(attempt.text,
              Expected(terminal.path() + ": Device or resource busy; in use by another program"));
    EXPECT_GE(attempt.took, kThreeAttempts) << "three attempts, one second apart";
    EXPECT_LT(attempt.took, 5s);
}

INSTANTIATE_TEST_SUITE_P(Links, FailedOpen, testing::ValuesIn(kPortLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, SecondProgramIsRefusedWhileTheFirstsLinkWorksOn) {
    StartPanel();
    panelsim::PanelInfo info(*panel_);
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    events_.Clear();
    panel_->ClearReceived();
    const size_t dropped = panel_->DroppedBytes();

    ClientProcess second("try");
    ASSERT_TRUE(second.started());
    const Attempt attempt = ParseAttempt(second.OutputUntilEnd(20s));
    EXPECT_EQ(second.WaitForExit(5s), 0);
    EXPECT_EQ(attempt.result, 0);
    EXPECT_EQ(attempt.code, 198);
    // As root the open passes the exclusive mode and the lock refuses it; as another user the
    // exclusive mode refuses the open itself.
    const std::string start = "Cannot open serial port 1! (" + panel_->devicePath() + ": ";
    EXPECT_EQ(attempt.text.rfind(start, 0), 0u) << attempt.text;
    EXPECT_NE(attempt.text.find("in use by another program)"), std::string::npos) << attempt.text;
    if (geteuid() == 0)
        EXPECT_LT(attempt.took, kOneAttempt) << "a lock another program holds: refused at once";
    else
        EXPECT_GE(attempt.took, kThreeAttempts) << "a busy device: three attempts";

    // Nothing of the second program reached the panel, and the first link works on.
    EXPECT_EQ(panel_->DroppedBytes(), dropped);
    for (const panelsim::SimFrame& f : panel_->Received())
        EXPECT_NE(f.structure, 55) << "a second log-in";
    ToggleOutput(2);
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 27 && f.offset == 20; }, 5s));
    char voltage[64];
    ASSERT_EQ(GetBatteryVoltage(voltage, sizeof voltage, 5), 1);
    EXPECT_STREQ(voltage, "12.04 V");
    for (unsigned type : events_.Types()) EXPECT_NE(type, unsigned(PANEL_EVENT_CONNECTION_LOST));
}

TEST_F(LinkTest, ConnectedPortCannotBeOpenedByAnotherProgramUntilTheDisconnect) {
    StartPanel();
    const std::string path = panel_->devicePath();
    // Open to everyone, so that only the exclusive mode refuses.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(OpenErrorUnprivileged(path), 0);
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(OpenErrorUnprivileged(path), EBUSY);
    DisconnectCP();
    EXPECT_EQ(OpenErrorUnprivileged(path), 0);
}

TEST_F(LinkTest, PortAnotherProcessHoldsALockOnIsRefusedUntouched) {
    StartPanel();
    const std::string path = panel_->devicePath();
    const int look = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(look, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(look, &before), 0);
    {
        LockHolder holder(path);
        ASSERT_TRUE(holder.locked());
        // Bytes from the panel wait on the line: a refused open neither reads nor drops them.
        ASSERT_TRUE(panel_->SendWord(42, 0, panelsim::kSetBits, 8));
        ASSERT_TRUE(Eventually([&] { return BytesWaiting(look) > 0; }));
        const int waiting = BytesWaiting(look);

        const Attempt attempt = ConnectOnce(LINK_SERIAL);
        EXPECT_EQ(attempt.result, 0);
        EXPECT_EQ(attempt.code, 198);
        EXPECT_EQ(attempt.text,
                  "Cannot open serial port 1! (" + path + ": in use by another program)");
        EXPECT_LT(attempt.took, kOneAttempt) << "refused at once";
        EXPECT_EQ(BytesWaiting(look), waiting);
        termios after{};
        ASSERT_EQ(tcgetattr(look, &after), 0);
        EXPECT_TRUE(SameSettings(after, before)) << "the line's settings were changed";
        EXPECT_FALSE(panel_->WaitForFrame([](const panelsim::SimFrame&) { return true; }, 100ms))
            << "nothing was written";
    }
    close(look);
    EXPECT_EQ(Connect(), 1) << "once the holder let go";
}

TEST_F(LinkTest, LineSettingsFoundAtTheConnectAreBackAfterTheDisconnect) {
    StartPanel();
    const std::string path = panel_->devicePath();
    const int look = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(look, 0);
    // Settings of another program's, far from the library's raw 115200 8N1.
    termios other{};
    ASSERT_EQ(tcgetattr(look, &other), 0);
    cfsetispeed(&other, B9600);
    cfsetospeed(&other, B9600);
    other.c_cflag |= CSTOPB | PARENB;
    other.c_iflag |= IXON | ICRNL;
    other.c_oflag |= OPOST | ONLCR;
    other.c_cc[VMIN] = 1;
    other.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(look, TCSANOW, &other), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(look, &before), 0);

    ASSERT_EQ(Connect(), 1);
    termios connected{};
    ASSERT_EQ(tcgetattr(look, &connected), 0);
    EXPECT_EQ(cfgetospeed(&connected), speed_t(B115200)) << "the library set its own";
    DisconnectCP();
    termios after{};
    ASSERT_EQ(tcgetattr(look, &after), 0);
    close(look);
    EXPECT_TRUE(SameSettings(after, before));
    EXPECT_EQ(cfgetospeed(&after), speed_t(B9600));

    // The exclusive use ended with the link: anyone may open and lock the port again.
    const int again = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(again, 0) << std::strerror(errno);
    EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0);
    close(again);
}

}  // namespace
}  // namespace linktest
