// The modem link through the exports against the simulator's modem emulator: the AT
// dialogue and its failures, the answering-machine defeat, a ringing panel, the end of a call,
// a modem that vanishes, and the modem transport's own rules before a call stands.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/linkerror.h"
#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/pstnlink.h"
#include "halvoranlink/transport/tests/linefixture.h"

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;
using panelsim::CallAnswer;
using panelsim::ModemOptions;
using Commands = std::vector<std::string>;

// Drives the dial, the call and the hang-up through the exports and then compares the result, the
// last error and the exact list of commands a modem received. Where the emulator is used,
// StartModem comes first, ConnectModem runs the whole dialogue, and the emulator's record shows
// how far it got. The library's wait scale is shared state: tests that measure time, or need the
// real waits, set it themselves before they connect or close. This list is the set-up that
// precedes a dial, so a complete dial is expected as these four commands followed by the call.
const Commands kSetUp = {"AT", "ATE0", "AT+MS=v32B", "ATH"};

// Takes the first list by value, so the shared kSetUp stays as it is. Then(kSetUp,
// {"ATDT5551234"}) gives five commands, the dial last.
Commands Then(Commands first, const Commands& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

class ModemLink : public LineTest {
protected:
    // Gives the text alone. Tests read the code with LastError() first and the text afterwards, so
    // they also rely on a read of the code leaving the text in place.
    std::string Error() {
        std::string text;
        LastError(&text);
        return text;
    }
};

TEST_F(ModemLink, EchoingModemIsSetUpAndDialsTheNumber) {
    StartModem();  // echoes until ATE0, as a modem does after a reset
    ASSERT_EQ(ConnectModem(), 1);
    // -1 is the code when no error is set.
    EXPECT_EQ(LastError(), -1);
    // The whole list is compared, so a repeated, missing or additional command fails the test as
    // much as a wrong one.
    EXPECT_EQ(modem_->Commands(), Then(kSetUp, {"ATDT5551234"}));
    EXPECT_EQ(modem_->Numbers(), Commands{"5551234"});
    EXPECT_EQ(halvoranlink::ModemState(), halvoranlink::kModemOnline);
    DisconnectCP();
    EXPECT_EQ(halvoranlink::ModemState(), halvoranlink::kModemClosed);
}

// One way for the dial to fail, with everything the caller and the modem see of it. The commands
// end with the one that failed, which proves that nothing more was sent after it.
struct FailureCase {
    const char* name;
    ModemOptions modem;
    int error;
    const char* text;
    Commands commands;  // what the modem received
};
// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

ModemOptions Answering(CallAnswer answer) {
    ModemOptions o;
    o.call = answer;
    return o;
}

// The command is given without its carriage return, in the form the emulator's command list uses.
ModemOptions Erring(const char* command) {
    ModemOptions o;
    o.errorCommands = {command};
    return o;
}

ModemOptions Silent() {
    ModemOptions o;
    o.silent = true;
    return o;
}

// Shared by the rows where the set-up passes and the call fails. The number in it must be the one
// ConnectModem() dials by default.
const char* const kCannotConnect = "Cannot connect to unit via phone number <5551234>!";

// The rows follow the order of the dialogue. A silent modem and an ERROR to ATE0 end with the same
// code 89 and the same text, so just the command lists tell them apart: one command against two.
const FailureCase kFailures[] = {
    {"no_modem", Silent(), 89, "Modem not answers!", {"AT"}},
    {"error_to_echo_off", Erring("ATE0"), 89, "Modem not answers!", {"AT", "ATE0"}},
    {"error_to_modulation",
     Erring("AT+MS=v32B"),
     90,
     "No answer for <AT+MS=v90> request!",
     {"AT", "ATE0", "AT+MS=v32B"}},
    {"busy", Answering(CallAnswer::kBusy), 91, kCannotConnect, Then(kSetUp, {"ATDT5551234"})},
    {"no_carrier", Answering(CallAnswer::kNoCarrier), 91, kCannotConnect,
     Then(kSetUp, {"ATDT5551234"})},
    {"no_answer_to_the_call", Answering(CallAnswer::kSilent), 91, kCannotConnect,
     Then(kSetUp, {"ATDT5551234"})},
};

// ModemLink already brings the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second one.
class ModemFailure : public ModemLink, public testing::WithParamInterface<FailureCase> {};

TEST_P(ModemFailure, EndsTheDialWithItsError) {
    StartModem(GetParam().modem);
    EXPECT_EQ(ConnectModem(), 0);
    EXPECT_EQ(LastError(), GetParam().error);
    EXPECT_EQ(Error(), GetParam().text);
    EXPECT_EQ(modem_->Commands(), GetParam().commands);
    EXPECT_TRUE(panel_->Received().empty()) << "no log-in without a call";
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores, so the names in the table must keep to these and be unique.
INSTANTIATE_TEST_SUITE_P(Dial, ModemFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// RING in answer to the dial is not a failure: the dialogue sends ATA and takes the result of that
// as the result of the call.
TEST_F(ModemLink, RingingPanelIsAnswered) {
    StartModem(Answering(CallAnswer::kRing));
    ASSERT_EQ(ConnectModem(), 1);
    EXPECT_EQ(modem_->Commands(), Then(kSetUp, {"ATDT5551234", "ATA"}));
}

// A serial device of the test's own that answers every command line with "RING", as a modem
// on a line that rings without end. Vanish() takes it away, as an unplugged device, which ends
// any dial.
class RingingModem {
public:
    // When openpty fails, path_ stays empty and no thread is started. The test checks path()
    // before it goes on.
    RingingModem() {
        int slave = -1;
        char name[256] = "";
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            return;
        termios settings{};
        if (tcgetattr(slave, &settings) == 0) {
            // In the default mode the terminal would echo each RING written to the master straight
            // back, and Serve would take it for a command line.
            cfmakeraw(&settings);
            tcsetattr(slave, TCSANOW, &settings);
        }
        ::close(slave);  // the library opens it
        // A read or write that blocked would keep Serve from seeing stop_, and Vanish would then
        // wait for ever in its join.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // A child process that inherited the master would keep the device alive after Vanish
        // closed it.
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        path_ = name;
        // Started last, when master_ and path_ have their final values, so that Serve can use the
        // descriptor without a lock.
        server_ = std::thread([this] { Serve(); });
    }
    ~RingingModem() { Vanish(); }
    RingingModem(const RingingModem&) = delete;
    RingingModem& operator=(const RingingModem&) = delete;

    const std::string& path() const { return path_; }
    // The order matters: the thread is stopped and joined before the descriptor is closed, so
    // Serve cannot read from a closed or reused one. A second call does nothing, since the thread
    // is no longer joinable and master_ is -1; the destructor relies on this after an explicit
    // Vanish.
    void Vanish() {
        stop_.store(true);
        if (server_.joinable())
            server_.join();
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    // The command lines received, without their carriage returns.
    Commands Lines() const {
        // Serve may be adding a line while the test asks, so a copy is made under the lock.
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }

private:
    // Collects bytes up to a carriage return and answers each finished line with one RING. The
    // unfinished line lives outside the loop, so a command that arrives in two reads is still
    // recorded as one.
    void Serve() {
        std::string line;
        while (!stop_.load()) {
            pollfd p{master_, POLLIN, 0};
            char bytes[256];
            // The 20 ms limit of the poll bounds how long Vanish waits for the thread to notice
            // stop_.
            const ssize_t got = ::poll(&p, 1, 20) > 0 ? ::read(master_, bytes, sizeof bytes) : 0;
            if (got <= 0) {  // nothing, or nobody has the device open
                // While nobody has the device open, poll reports the hang-up at once instead of
                // waiting, and without this pause the loop would spin.
                std::this_thread::sleep_for(5ms);
                continue;
            }
            for (ssize_t i = 0; i < got; ++i) {
                if (bytes[i] != '\r') {
                    line += bytes[i];
                    continue;
                }
                {
                    // The lock covers just the list and is released before the write.
                    std::lock_guard<std::mutex> guard(lock_);
                    // The exchange moves the finished line into the list and leaves an empty one
                    // for the next command.
                    lines_.push_back(std::exchange(line, std::string()));
                }
                static constexpr char kRing[] = "\r\nRING\r\n";
                // The size is less one to leave out the terminating zero. The result is ignored: a
                // RING that does not fit is simply lost.
                [[maybe_unused]] const ssize_t n = ::write(master_, kRing, sizeof kRing - 1);
            }
        }
    }

    int master_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;  // guards lines_
    Commands lines_;
    std::thread server_;
};

// Each RING that comes within a step's wait is answered with "ATA" (which rings again), and
// the step ends at its own time-out however many come: the connect fails as with a silent
// modem, instead of answering for ever.
TEST_F(ModemLink, AModemThatRingsForEverFailsAsASilentOne) {
    RingingModem ringing;
    ASSERT_FALSE(ringing.path().empty()) << "no pseudo-terminal";
    // The final 1 replaces a value that is already set, so that serial port 1 is this device.
    setenv("HALVORANLINK_SERIAL_PORTS", ringing.path().c_str(), 1);
    // The flag is atomic because it is polled while the connect still runs. The plain result is
    // read only after the join, which orders the two threads.
    std::atomic<bool> done{false};
    int result = -1;
    // The connect blocks its caller, so it gets a thread of its own and the test can give up on it
    // after 20 s.
    std::thread connect([&] {
        result = ConnectModem();
        done.store(true);
    });
    const bool ended = Eventually([&] { return done.load(); }, 20s);
    if (!ended)
        ringing.Vanish();  // the dial would go on for ever: the device goes, which ends it
    // The join comes before the assertion, which may leave the function: destroying a thread that
    // is still joinable ends the program.
    connect.join();
    ASSERT_TRUE(ended) << "still answering RINGs after 20 s, " << ringing.Lines().size()
                       << " commands";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LastError(), LINK_ERROR_MODEM_NO_ANSWER);
    EXPECT_EQ(Error(), "Modem not answers!");
    const Commands lines = ringing.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "AT");
    // That is AT and at most two ATA.
    EXPECT_LE(lines.size(), 3u) << "more answers than the first step's 200 ms hold";
    // No ATE0 may appear: a RING does not count as the OK of the first step, so the dialogue never
    // moves on.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "ATA") << i;
}

// A dial with the defeat calls twice. The expected commands differ in the middle: a connected
// first call needs "+++" to get the modem back to command mode before ATH, while after NO CARRIER
// it is there already and ATH follows directly.
struct DefeatCase {
    const char* name;
    CallAnswer firstCall;
    Commands commands;
};
void PrintTo(const DefeatCase& c, std::ostream* out) {
    *out << c.name;
}

class ModemDefeat : public ModemLink, public testing::WithParamInterface<DefeatCase> {};

TEST_P(ModemDefeat, CallsHangsUpAndCallsAgain) {
    ModemOptions options;
    // The script holds an answer for the first call alone; the second one falls to the emulator's
    // default, which connects.
    options.script = {GetParam().firstCall};
    StartModem(options);
    ASSERT_EQ(ConnectModem(kNumber, true), 1);
    EXPECT_EQ(modem_->Commands(), GetParam().commands);
    // Both calls must carry the number, so a defeat that skipped the second call would not pass.
    EXPECT_EQ(modem_->Numbers(), (Commands{kNumber, kNumber}));
}

INSTANTIATE_TEST_SUITE_P(
    FirstCall, ModemDefeat,
    testing::Values(DefeatCase{"connected", CallAnswer::kConnect,
                               Then(kSetUp, {"ATDT5551234", "+++", "ATH", "ATDT5551234"})},
                    DefeatCase{"no_carrier", CallAnswer::kNoCarrier,
                               Then(kSetUp, {"ATDT5551234", "ATH", "ATDT5551234"})}),
    [](const auto& info) { return std::string(info.param.name); });

// A busy line ends a plain dial with 91. Under the defeat the first call's failure does not decide
// the result; here the refused ATH does, with an error of its own.
TEST_F(ModemLink, DefeatFailsWhenTheHangUpIsRefused) {
    ModemOptions options = Erring("ATH");
    options.script = {CallAnswer::kBusy};
    StartModem(options);
    EXPECT_EQ(ConnectModem(kNumber, true), 0);
    EXPECT_EQ(LastError(), 201);
    EXPECT_EQ(Error(), "Cannot make call with defeat for auto-answering system!");
}

// The loss is noticed on another thread than the test's, hence the wait for the event.
// DisconnectCP still succeeds on a link that is already lost.
TEST_F(ModemLink, NoCarrierDuringTheCallIsALostLink) {
    StartModem();
    ASSERT_EQ(ConnectModem(), 1);
    modem_->DropCarrier();
    EXPECT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    EXPECT_EQ(DisconnectCP(), 1);
}

// A modem that vanishes (unplugged, or the simulator's program ended) while the call is being
// made or the panel's log-in answer awaited, at the real waits of the dialogue.
struct VanishCase {
    const char* name;
    ModemOptions modem;
    panelsim::LogInAnswer logIn;
    bool defeat;
    bool atLogIn;  // the device vanishes once the log-in reached the panel, else once dialled
};
void PrintTo(const VanishCase& c, std::ostream* out) {
    *out << c.name;
}

// Unlike Answering(CallAnswer::kSilent), this leaves just the first call without an answer.
ModemOptions FirstCallSilent() {
    ModemOptions o;
    o.script = {CallAnswer::kSilent};
    return o;
}

// The first two rows take the device away while a call is unanswered, with and without the defeat.
// The third lets the call connect and keeps the panel silent, so that the connect is waiting for
// the log-in answer at that moment.
const VanishCase kVanishings[] = {
    {"while_the_call_rings", Answering(CallAnswer::kSilent), panelsim::LogInAnswer::kAccept,
     false, false},
    {"while_the_defeats_first_call_rings", FirstCallSilent(), panelsim::LogInAnswer::kAccept, true,
     false},
    {"while_the_log_in_waits", {}, panelsim::LogInAnswer::kSilent, false, true},
};

// Far below the minute of the call's wait, and the seconds of a hang-up and of the pause after
// a refused log-in, which a vanished device took before.
constexpr auto kPromptly = 2500ms;

// A frame of structure 55 whose value is zero does not count, so it cannot take the device away
// too early.
bool IsLogIn(const panelsim::SimFrame& f) {
    return f.structure == 55 && f.value() != 0;
}

class ModemVanishes : public ModemLink, public testing::WithParamInterface<VanishCase> {};

TEST_P(ModemVanishes, EndsTheConnectAtOnceWith208) {
    const VanishCase& c = GetParam();
    // With shortened waits, a connect that overlooked the loss and ran into its time-out could
    // still end within kPromptly.
    halvoranlink::SetLinkWaitScale(1);
    panelsim::SimulatorOptions panel;
    panel.logInAnswer = c.logIn;
    StartModem(c.modem, panel);
    Clock::time_point vanished{};
    // ConnectModem blocks the test's thread, so the device is taken away from a second one, once
    // the dialogue has reached the chosen point.
    std::thread line([&] {
        const bool reached = c.atLogIn ? panel_->WaitForFrame(IsLogIn, 20s)
                                       : modem_->WaitForCommand("ATDT5551234", 20s);
        // Taken before the hang-up, so that the measured span covers the whole reaction to it.
        vanished = Clock::now();
        if (reached)
            modem_->Hangup();
    });
    EXPECT_EQ(ConnectModem(kNumber, c.defeat), 0);
    // Taken before the join, so the other thread's ending is not counted as part of the connect.
    const Clock::time_point ended = Clock::now();
    // vanished is a plain variable written by the other thread and may be read only after this
    // join.
    line.join();
    EXPECT_LT(ended - vanished, kPromptly);
    EXPECT_EQ(LastError(), 208);
    const std::string error = Error();
    // The number of the pseudo-terminal differs from run to run, so the text is matched by a
    // pattern.
    EXPECT_TRUE(std::regex_match(
        error, std::regex("Connection to control panel was lost! \\(/dev/pts/[0-9]+: hung up\\)")))
        << error;
    const std::vector<unsigned> types = events_.Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), unsigned(PANEL_EVENT_CONNECTION_LOST)), 1)
        << "the loss is reported once";
    // The failed connect closes the modem by itself, without a DisconnectCP.
    EXPECT_EQ(halvoranlink::ModemState(), halvoranlink::kModemClosed);
}

INSTANTIATE_TEST_SUITE_P(Device, ModemVanishes, testing::ValuesIn(kVanishings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemLink, ADeviceThatVanishedIsNotHungUp) {
    // The real waits make the time check mean something: the pauses of a hang-up would exceed
    // kPromptly.
    halvoranlink::SetLinkWaitScale(1);
    StartModem();
    ASSERT_EQ(ConnectModem(), 1);
    modem_->Hangup();
    ASSERT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(DisconnectCP(), 1);
    EXPECT_LT(Clock::now() - start, kPromptly);
    EXPECT_EQ(halvoranlink::ModemState(), halvoranlink::kModemClosed);
}

TEST_F(ModemLink, ACallAfterALostLinkIsMadeAgain) {
    StartModem();
    ASSERT_EQ(ConnectModem(), 1);
    modem_->DropCarrier();
    ASSERT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    EXPECT_EQ(DisconnectCP(), 1);
    EXPECT_EQ(ConnectModem(), 1) << "the last call's loss is not this one's";
    // The number appears twice, so the second connect really dialled and did not reuse the first
    // call.
    EXPECT_EQ(modem_->Numbers(), (Commands{kNumber, kNumber}));
}

TEST_F(ModemLink, DisconnectEscapesAndHangsUp) {
    StartModem();
    ASSERT_EQ(ConnectModem(), 1);
    EXPECT_EQ(DisconnectCP(), 1);
    // The set-up has already sent one ATH, so the wait is for the second. It also gives the
    // emulator time to record the hang-up before the list is compared.
    EXPECT_TRUE(modem_->WaitForCommand("ATH", 2s, 2));
    EXPECT_EQ(modem_->Commands(), Then(kSetUp, {"ATDT5551234", "+++", "ATH"}));
    EXPECT_FALSE(modem_->InCall());
}

struct NumberCase {
    const char* name;
    const char* number;
    const char* text;
};
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class ModemNumber : public ModemLink, public testing::WithParamInterface<NumberCase> {};

// A number that would add commands of its own is refused before the modem's port is opened:
// nothing reaches the modem, and a port that is not there is not what the error names.
TEST_P(ModemNumber, WithCommandsInItIsNeverDialled) {
    StartModem();
    EXPECT_EQ(ConnectModem(GetParam().number), 0);
    EXPECT_EQ(LastError(), 91);
    EXPECT_EQ(Error(), GetParam().text);
    // Absence can be shown only by waiting: 300 ms leave time for a late command to arrive.
    EXPECT_FALSE(modem_->WaitForCommand("AT", 300ms)) << "not even the set-up";
    EXPECT_TRUE(modem_->Commands().empty());

    // A missing port alone gives error 200, as PortThatCannotBeOpenedFailsWith200 shows. Getting
    // 91 here proves that the number is judged first.
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/halvoranlink-no-such-modem", 1);
    EXPECT_EQ(ConnectModem(GetParam().number), 0);
    EXPECT_EQ(LastError(), 91);
    EXPECT_EQ(Error(), GetParam().text);
}

// The texts show control bytes escaped, a carriage return as \x0d, so that the error cannot act on
// a terminal. In "555ATH" the A and the H are at fault, since T alone is an allowed modifier. An
// empty number has a reason of its own.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ModemNumber,
    testing::Values(
        NumberCase{"carriage_return", "555\rATH",
                   "Cannot connect to unit via phone number <555\\x0dATH>! (a phone number "
                   "holds only digits, blanks and * # , W P T + - ( ))"},
        NumberCase{"semicolon", "555;ATZ",
                   "Cannot connect to unit via phone number <555;ATZ>! (a phone number holds only "
                   "digits, blanks and * # , W P T + - ( ))"},
        NumberCase{"letters", "555ATH",
                   "Cannot connect to unit via phone number <555ATH>! (a phone number holds only "
                   "digits, blanks and * # , W P T + - ( ))"},
        NumberCase{"terminal_controls", "\x1b[2J555",
                   "Cannot connect to unit via phone number <\\x1b[2J555>! (a phone number holds "
                   "only digits, blanks and * # , W P T + - ( ))"},
        NumberCase{"empty", "", "Cannot connect to unit via phone number <>! (no number to dial)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The number reaches the modem unchanged: blanks, brackets and modifiers are neither removed nor
// rewritten.
TEST_F(ModemLink, DialModifiersAreDialled) {
    StartModem();
    ASSERT_EQ(ConnectModem("9W,(03) 555-12 34*#P+T"), 1);
    EXPECT_EQ(modem_->Numbers(), Commands{"9W,(03) 555-12 34*#P+T"});
}

TEST_F(ModemLink, PortThatCannotBeOpenedFailsWith200) {
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/halvoranlink-no-such-modem", 1);
    EXPECT_EQ(ConnectModem(), 0);
    EXPECT_EQ(LastError(), 200);
    EXPECT_EQ(Error(),
              "Cannot connect via modem on serial port 1! (/dev/halvoranlink-no-such-modem: No "
              "such file or directory)");
    // Ports count from 1, so 0 names none even though the list has an entry. The code is again 200
    // and the reason in brackets differs.
    EXPECT_EQ(ConnectToCP(LINK_PSTN, 0, kNumber, "1234", ""), 0);
    EXPECT_EQ(LastError(), 200);
    // rfind with position 0 tests for a prefix, as the rest of the text is left open.
    EXPECT_EQ(Error().rfind("Cannot connect via modem on serial port 0! (no such port: ", 0), 0u)
        << Error();
}

TEST_F(ModemLink, LineIs19200Baud8N1WithHardwareFlowControlAndIsPutBackAtTheClose) {
    StartModem();
    // Opened before the library takes the port for its own use.
    const int fd = ::open(modem_->devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Terminal settings belong to the device and not to a descriptor, so this one sees what the
    // library sets through its own.
    ASSERT_GE(fd, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    // Opening the link sets up the line; no dial is needed for it.
    ASSERT_TRUE(halvoranlink::PstnLinkOpen(1));
    termios line{};
    ASSERT_EQ(tcgetattr(fd, &line), 0);
    halvoranlink::PstnLinkClose(true);
    termios after{};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // If the device had started at 19200 baud, the comparison of the speeds would pass without
    // anything being restored.
    EXPECT_NE(cfgetospeed(&before), speed_t(B19200)) << "the close had something to put back";
    EXPECT_EQ(cfgetospeed(&line), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&line), speed_t(B19200));
    // One comparison covers three rules: eight data bits, no parity bit, and one stop bit, because
    // PARENB and CSTOPB must both be clear.
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
    EXPECT_NE(line.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u) << "raw";
}

TEST_F(ModemLink, WriteBeforeTheDialIsRefusedWithoutAnError) {
    StartModem();
    ASSERT_TRUE(halvoranlink::PstnLinkOpen(1));
    EXPECT_EQ(halvoranlink::ModemState(), halvoranlink::kModemClosed) << "open, not dialling";
    // Starts from no error, so that -1 below shows that the refused write set none.
    halvoranlink::ClearLinkError();
    const uint8_t frame[] = {0x7E, 5, 0, 6, 0x89};
    EXPECT_FALSE(halvoranlink::PstnLinkWrite(frame, sizeof frame));
    EXPECT_EQ(LastError(), -1);
    halvoranlink::PstnLinkClose(true);
}

TEST_F(ModemLink, CloseBeforeTheDialNeitherHangsUpNorWaits) {
    StartModem();
    ASSERT_TRUE(halvoranlink::PstnLinkOpen(1));
    // Set after the open, so that just the close runs at this scale.
    halvoranlink::SetLinkWaitScale(1000);  // a pause of the close would last 1000 s
    const auto start = std::chrono::steady_clock::now();
    halvoranlink::PstnLinkClose(true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // A hang-up would have reached the modem in command mode as "+++ATH".
    EXPECT_FALSE(modem_->WaitForCommand("+++ATH", 300ms));
    EXPECT_TRUE(modem_->Commands().empty());
    halvoranlink::PstnLinkClose(true);  // closed: nothing to do
}

TEST_F(ModemLink, ConnectsAtTheRealWaits) {
    // Shows that a dial also succeeds at full-length waits and does not depend on shortened ones.
    halvoranlink::SetLinkWaitScale(1);
    StartModem();
    EXPECT_EQ(ConnectModem(), 1);
    EXPECT_EQ(LastError(), -1);
}

}  // namespace
}  // namespace linktest
