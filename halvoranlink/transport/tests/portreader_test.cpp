// A program that reads the port beside the library without taking its lock (a cat or a
// terminal program started before the connect) takes answers meant for the library, which
// the lock cannot prevent: the connect that misses an answer names that program, by the name
// it was started under, and also one that had the port open when it was opened and has left
// since. Over the modem, whose waits the tests can shorten: a reader that reads from the start
// takes the modem's answers, one that starts once the log-in is out misses the panel's with
// the library. A process that holds the same terminal number of another pseudo-terminal
// instance (a container's, a chroot's) holds another terminal and is not named.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "halvoranlink/transport/tests/linefixture.h"
#include "halvoranlink/transport/tests/portholderprocess.h"
#include "testing/mountadvice.h"

namespace linktest {
namespace {

constexpr const char* kReader = "panelreader";

using PortReader = LineTest;

panelsim::SimulatorOptions SilentPanel() {
    panelsim::SimulatorOptions silent;
    silent.logInAnswer = panelsim::LogInAnswer::kSilent;
    return silent;
}

// "<name>, process <pid>", as the error names a holder.
std::string Holder(const std::string& name, const PortHolder& holder) {
    return name + ", process " + std::to_string(holder.pid());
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

struct NamedCase {
    const char* name;
    const char* startedAs;  // the reader's command line's first word
    const char* shownAs;    // how the error names it
};

void PrintTo(const NamedCase& c, std::ostream* out) {
    *out << c.name;
}

class PortReaderNamed : public PortReader, public testing::WithParamInterface<NamedCase> {};

// A program's name is that program's own bytes: the error shows them escaped, so that it
// cannot work on the terminal that prints it.
TEST_P(PortReaderNamed, ItTakesTheModemsAnswersAndIsNamed) {
    StartModem({}, SilentPanel());
    const std::string path = modem_->devicePath();
    PortHolder reader(path, GetParam().startedAs);
    ASSERT_TRUE(reader.ready()) << reader.reply();
    reader.StartReading();
    EXPECT_EQ(ConnectModem(), 0);
    std::string text;
    const int code = LastError(&text);
    EXPECT_EQ(text, MissedAnswerText(code) + " (" + path + " is also open in " +
                        Holder(GetParam().shownAs, reader) + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Names, PortReaderNamed,
    testing::Values(NamedCase{"plain", kReader, kReader},
                    NamedCase{"terminal_controls", "\x1b]2;owned\x07reader",
                              "\\x1b]2;owned\\x07reader"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortReader, ReadingOnceTheLogInIsOutItIsNamedWhenThePanelDoesNotAnswer) {
    StartModem({}, SilentPanel());
    const std::string path = modem_->devicePath();
    PortHolder reader(path, kReader);
    ASSERT_TRUE(reader.ready()) << reader.reply();
    int result = -1;
    std::thread connect([&] { result = ConnectModem(); });
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() != 0; }, 10s));
    reader.StartReading();
    connect.join();
    EXPECT_EQ(result, 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 206);
    EXPECT_EQ(text, MissedAnswerText(206) + " (" + path + " is also open in " +
                        Holder(kReader, reader) + ")");
}

struct LeftCase {
    const char* name;
    bool oneStays;
    const char* holders;  // after the path; %S and %L name the one that stays and the one left
};

void PrintTo(const LeftCase& c, std::ostream* out) {
    *out << c.name;
}

class PortReaderLeft : public PortReader, public testing::WithParamInterface<LeftCase> {};

// A holder that leaves once the log-in is out (as cat does after a second without bytes) is
// named as one that had the port open; one that stays, as one that has it open. Each by the
// first word of its command line, without its folder, longer than the kernel's 15 characters.
TEST_P(PortReaderLeft, IsNamedAsOneThatHadThePortOpen) {
    const LeftCase& c = GetParam();
    StartModem({}, SilentPanel());
    const std::string path = modem_->devicePath();
    std::unique_ptr<PortHolder> stays;
    if (c.oneStays) {
        stays = std::make_unique<PortHolder>(path, "/opt/tools/serial_console_viewer");
        ASSERT_TRUE(stays->ready()) << stays->reply();
    }
    PortHolder leaves(path, "/usr/bin/cat");
    ASSERT_TRUE(leaves.ready()) << leaves.reply();
    int result = -1;
    std::thread connect([&] { result = ConnectModem(); });
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() != 0; }, 10s));
    EXPECT_TRUE(leaves.Leave());
    connect.join();
    EXPECT_EQ(result, 0);
    std::string expected = c.holders;
    expected.replace(expected.find("%L"), 2, Holder("cat", leaves));
    if (stays)
        expected.replace(expected.find("%S"), 2, Holder("serial_console_viewer", *stays));
    std::string text;
    EXPECT_EQ(LastError(&text), 206);
    EXPECT_EQ(text, MissedAnswerText(206) + " (" + path + expected + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Holders, PortReaderLeft,
    testing::Values(LeftCase{"alone", false, " was also open in %L, when the port was opened"},
                    LeftCase{"beside_one_that_stays", true,
                             " is also open in %S, and was also open in %L, when the port was "
                             "opened"}),
    [](const testing::TestParamInfo<LeftCase>& info) { return std::string(info.param.name); });

// Whether the process has a terminal of the same number as path's open, of another instance.
bool HoldsTheNumberOfAnotherInstance(pid_t pid, const std::string& path) {
    struct stat ours {};
    if (stat(path.c_str(), &ours) != 0)
        return false;
    std::error_code error;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
        struct stat theirs {};
        if (stat(fd.path().c_str(), &theirs) == 0 && S_ISCHR(theirs.st_mode) &&
            theirs.st_rdev == ours.st_rdev && theirs.st_dev != ours.st_dev)
            return true;
    }
    return false;
}

// A pseudo-terminal instance of another mount namespace (root enters one directly, another
// user through a user namespace of its own) whose terminals 0 to the modem's number are held:
// only the holder of the modem's own terminal is named.
TEST_F(PortReader, AHolderOfTheSameNumberInAnotherInstanceIsNotNamed) {
    panelsim::ModemOptions noModem;
    noModem.silent = true;
    StartModem(noModem);
    const std::string path = modem_->devicePath();
    const std::string number = std::filesystem::path(path).filename();
    ASSERT_EQ(std::filesystem::path(path).parent_path(), "/dev/pts");
    PortHolder otherInstance(std::stoi(number));
    if (otherInstance.refused())
        GTEST_SKIP() << "a pseudo-terminal instance of its own cannot be had here ("
                     << otherInstance.reply() << "). To test this, "
                     << testrun::MountAdvice(geteuid() == 0) << ".";
    ASSERT_TRUE(otherInstance.ready())
        << "a pseudo-terminal instance of its own cannot be had here: " << otherInstance.reply();
    ASSERT_TRUE(HoldsTheNumberOfAnotherInstance(otherInstance.pid(), path));
    PortHolder sameInstance(path, "minicom");
    ASSERT_TRUE(sameInstance.ready()) << sameInstance.reply();
    EXPECT_EQ(ConnectModem(), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 89);
    EXPECT_EQ(text, "Modem not answers! (" + path + " is also open in " +
                        Holder("minicom", sameInstance) + ")");
}

}  // namespace
}  // namespace linktest
