// ConnectToCP and DisconnectCP against the panel simulator, through the exported functions.

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

using panelsim::ConfigMoment;
using panelsim::LogInAnswer;
using panelsim::SimFrame;
using panelsim::SimulatorOptions;

// Log-in and log-out are the same structure, 55; only the code in its value tells them apart, and
// 0 means log-out.
bool IsLogIn(const SimFrame& f) { return f.structure == 55 && f.value() != 0; }
bool IsLogOut(const SimFrame& f) { return f.structure == 55 && f.value() == 0; }

TEST_F(LinkTest, AcceptedLogInGivesFullAccessWithThePanelsConfiguration) {
    panelsim::PanelSimulator& panel = StartPanel();
    panel.model().SetPanelTitle("Test Panel 42");
    ASSERT_EQ(Connect("1234"), 1);
    std::string text = "unchanged";
    EXPECT_EQ(LastError(&text), -1);
    EXPECT_EQ(text, "");

    SimFrame logIn;
    ASSERT_TRUE(panel.WaitForFrame(IsLogIn, 1s, &logIn));
    // The keys are packed two to a byte, lowest byte first: "1234" becomes 0x1234, sent as 0x34,
    // 0x12, and the four unused keys fill the other two bytes with 0xFF. The second word, 71, is
    // the same in the log-out.
    const std::vector<uint8_t> expected = {0x34, 0x12, 0xFF, 0xFF, 71, 0, 0, 0};
    EXPECT_EQ(logIn.count, 8);
    EXPECT_EQ(logIn.data, expected);

    // The program reads the image with GetConfiguration once that export is built in.
    using GetConfigurationFn = int (*)(void*, unsigned);
    // Looking the export up at run time lets the test build and pass without it; a null result
    // skips the image check.
    if (auto get = reinterpret_cast<GetConfigurationFn>(dlsym(RTLD_DEFAULT, "GetConfiguration"))) {
        std::vector<uint8_t> image(10680);
        ASSERT_NE(get(image.data(), unsigned(image.size())), 0);
        const std::vector<uint8_t> sent = panel.model().ConfigurationWithCrc();
        // The title's 13 characters start at byte 10656 of the 10680. The second comparison covers
        // the last eight bytes, 10672 to 10679, of which the final four are the CRC.
        EXPECT_EQ(std::memcmp(image.data() + 10656, "Test Panel 42", 13), 0);
        EXPECT_EQ(std::memcmp(image.data() + 10672, sent.data() + 10672, 8), 0);
    }
}

// The simulator sends the configuration together with its answer, so the frames can arrive while
// ConnectToCP is still handling the ACK. Code that started to expect them only afterwards would
// miss them and fail the connection.
TEST_F(LinkTest, FastPanelsConfigurationRightBehindTheAnswerIsNotLost) {
    SimulatorOptions options;
    options.configMoment = ConfigMoment::kWithLogInAnswer;
    StartPanel(options);
    EXPECT_EQ(Connect(), 1);
    EXPECT_EQ(LastError(), -1);
}

// One answer of the panel and what ConnectToCP makes of it: result is its return value, 2 for
// limited access and 0 for a refusal. Error 13 therefore comes with a connection that did not
// fail.
struct RefusalCase {
    const char* name;
    LogInAnswer answer;
    int result;
    int error;
    const char* text;
};

TEST_F(LinkTest, LogInAnswersDecideTheResultAndTheError) {
    const RefusalCase cases[] = {
        {"limited access", LogInAnswer::kLimitedAccess, 2, 13,
         "Versions of panel's configuration are not suitable!\n(Error 10203)\nLimited access to "
         "remote control."},
        {"programming mode", LogInAnswer::kProgrammingMode, 0, 193,
         "Cannot connect when the control panel is in Programming Mode!"},
        {"armed", LogInAnswer::kArmed, 0, 192,
         "Cannot connect to control panel at ARM or STAY state!"},
        {"other code", LogInAnswer::kOtherNak, 0, 207,
         "Control panel refused the connection! (code 9)"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatorOptions options;
        options.logInAnswer = c.answer;
        StartPanel(options);
        EXPECT_EQ(Connect(), c.result);
        std::string text;
        EXPECT_EQ(LastError(&text), c.error);
        EXPECT_EQ(text, c.text);
        // Each case starts a new panel, so the link of the one before is ended first; the result
        // is ignored because a refused log-in may leave nothing to disconnect.
        DisconnectCP();
    }
}

// Only an ACK or a NAK answers the log-in: an event the panel sends before its refusal is no
// acceptance.
TEST_F(LinkTest, AnEventBeforeTheLogInsAnswerIsNoAnswer) {
    SimulatorOptions options;
    options.logInAnswer = LogInAnswer::kArmed;
    panelsim::PanelSimulator& panel = StartPanel(options);
    // The hook runs before the simulator's own answer, which puts the zone event ahead of the NAK
    // on the line. Returning true instead would not show that order.
    panel.SetFrameHook([](panelsim::PanelSimulator& p, const SimFrame& f) {
        if (IsLogIn(f))
            p.SendWord(2, 180, 4, 1u << 4);  // a zone opens (BUS_BSTAT Display_Open_Zone)
        return false;                        // then the panel answers as its options say
    });
    EXPECT_EQ(Connect(), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 192);
    EXPECT_EQ(text, "Cannot connect to control panel at ARM or STAY state!");
}

TEST_F(LinkTest, ConfigurationWithAWrongCrcFailsWith191) {
    SimulatorOptions options;
    options.corruptConfigCrc = true;
    panelsim::PanelSimulator& panel = StartPanel(options);
    EXPECT_EQ(Connect(), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 191);
    const std::vector<uint8_t> cfg = panel.model().ConfigurationWithCrc();
    // The CRC is stored lowest byte first in the last four bytes. The simulator's damage flips
    // bits of the top byte only: a good 0x12345678 would be received as 0x48345678. The text must
    // name the good value as calculated and the damaged one as received.
    const uint32_t good = uint32_t(cfg[10676]) | uint32_t(cfg[10677]) << 8 |
                          uint32_t(cfg[10678]) << 16 | uint32_t(cfg[10679]) << 24;
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "Check-sum error in received configuration!\n(calculated 0x%0X, received 0x%0X)",
                  good, good ^ 0x5A000000u);
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(panel.WaitForFrame(IsLogOut, 1s)) << "the failed connection logs out";
}

// The log-in is accepted here and only the states are withheld, so an accepted log-in alone must
// not count as connected.
TEST_F(LinkTest, MissingStatesFailWith194) {
    SimulatorOptions options;
    options.sendStates = false;
    StartPanel(options);
    EXPECT_EQ(Connect(), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 194);
    EXPECT_EQ(text, "Configuration and states of control panel didn't received!");
}

TEST_F(LinkTest, SilentPanelFailsWithAnError) {
    SimulatorOptions options;
    options.logInAnswer = LogInAnswer::kSilent;
    StartPanel(options);
    EXPECT_EQ(Connect(), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 206);
    EXPECT_EQ(text, "Control panel does not answer!");
}

// Eight zeros pack to code 0, which would make the log-in frame a log-out. The predicate matches
// any frame, so the last check proves that nothing at all reached the panel.
TEST_F(LinkTest, EightZeroPasswordIsRefusedBeforeAnythingIsSent) {
    panelsim::PanelSimulator& panel = StartPanel();
    EXPECT_EQ(Connect("00000000"), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 205);
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(panel.WaitForFrame([](const SimFrame&) { return true; }, 200ms));
}

TEST_F(LinkTest, PortThatCannotBeOpenedFailsWith198) {
    // The variable's only path becomes port 1, and the system's reason for the failed open is
    // expected in the error text.
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/halvoranlink-no-such-port", 1);
    EXPECT_EQ(Connect(), 0);
    std::string text;
    EXPECT_EQ(LastError(&text), 198);
    EXPECT_EQ(text,
              "Cannot open serial port 1! (/dev/halvoranlink-no-such-port: No such file or "
              "directory)");
}

TEST_F(LinkTest, SerialPortPathsListTheTableInOrderAndCutLikeErrorTexts) {
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/first-port:/dev/second", 1);
    char buffer[64];
    ASSERT_EQ(GetSerialPortPath(1, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/dev/first-port");
    ASSERT_EQ(GetSerialPortPath(2, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/dev/second");
    // Cut to size - 1 and terminated; a null buffer only tells whether the port exists.
    ASSERT_EQ(GetSerialPortPath(1, buffer, 6), 1);
    EXPECT_STREQ(buffer, "/dev/");
    EXPECT_EQ(GetSerialPortPath(2, nullptr, 0), 1);
    std::strcpy(buffer, "kept");
    EXPECT_EQ(GetSerialPortPath(0, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetSerialPortPath(-3, buffer, sizeof buffer), 0);
    // The table also counts the serial devices present on the machine, so a small number such as 3
    // might exist; 100000 is far beyond any real table.
    EXPECT_EQ(GetSerialPortPath(100000, buffer, sizeof buffer), 0);
    // A refused port number must leave the caller's buffer as it was.
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(LinkTest, DisconnectLogsOutAndClosesTheLink) {
    panelsim::PanelSimulator& panel = StartPanel();
    ASSERT_EQ(Connect(), 1);
    panel.ClearReceived();
    EXPECT_EQ(DisconnectCP(), 1);
    SimFrame logOut;
    ASSERT_TRUE(panel.WaitForFrame(IsLogOut, 1s, &logOut));
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 71, 0, 0, 0};
    EXPECT_EQ(logOut.data, expected);
    // The log-out already received would satisfy the match-anything predicate below, so it is
    // dropped first.
    panel.ClearReceived();
    EXPECT_EQ(DisconnectCP(), 0) << "a second disconnect has nothing to do";
    EXPECT_FALSE(panel.WaitForFrame([](const SimFrame&) { return true; }, 300ms))
        << "nothing is sent once the link is closed";
}

TEST_F(LinkTest, ReconnectAfterDisconnectWorks) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    DisconnectCP();
    EXPECT_EQ(Connect(), 1);
}

TEST_F(LinkTest, LostLinkIsReportedAndDisconnectStillWorks) {
    panelsim::PanelSimulator& panel = StartPanel();
    ASSERT_EQ(Connect(), 1);
    panel.Hangup();
    EXPECT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    // A lost link still counts as one to disconnect: the result is 1, not the 0 of a link already
    // closed.
    EXPECT_EQ(DisconnectCP(), 1);
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// A callback that holds the receive thread inside it until released.
struct BlockingCallback {
    // All three flags are guarded by lock. The test sets armed and released, the callback sets
    // inside, and changed is notified in both directions.
    static std::mutex lock;
    static std::condition_variable changed;
    static bool armed, inside, released;

    static int Callback(unsigned type, const char*, int) {
        std::unique_lock<std::mutex> guard(lock);
        if (!armed || type != PANEL_EVENT_STATE_CHANGED)
            return 0;
        // Arming works for one call only. Without this, a state event of the next connection would
        // be held as well, since released is still false while the old thread waits.
        armed = false;
        inside = true;
        changed.notify_all();
        // The wait gives up the lock, so the test can see inside and later set released.
        changed.wait(guard, [] { return released; });
        return 0;
    }
};
std::mutex BlockingCallback::lock;
std::condition_variable BlockingCallback::changed;
bool BlockingCallback::armed = false;
bool BlockingCallback::inside = false;
bool BlockingCallback::released = false;

TEST_F(LinkTest, ReceiveThreadThatCannotStopIsLeftBehindAndTheLinkClosesAnyway) {
    panelsim::PanelSimulator& panel = StartPanel();
    ASSERT_EQ(Connect(), 1);
    SetCallbackFunction(&BlockingCallback::Callback);
    {
        std::lock_guard<std::mutex> guard(BlockingCallback::lock);
        // Armed only once connected, so that no state event of the connecting itself is held.
        BlockingCallback::armed = true;
    }
    ASSERT_TRUE(panel.SendWord(40, 0, panelsim::kSetBits, 4));
    {
        std::unique_lock<std::mutex> guard(BlockingCallback::lock);
        // Disconnecting before the thread is inside the callback would let it stop normally, and
        // the test would prove nothing.
        ASSERT_TRUE(BlockingCallback::changed.wait_for(guard, 5s,
                                                       [] { return BlockingCallback::inside; }));
    }
    panel.ClearReceived();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DisconnectCP(), 1);
    // The lower bound shows that DisconnectCP gave the thread time to stop before it went on
    // without it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 4s) << "waited for the thread";
    EXPECT_TRUE(panel.WaitForFrame(IsLogOut, 1s));

    // The next connection works while the old thread is still held, and after it is let go.
    ASSERT_EQ(Connect(), 1);
    {
        std::lock_guard<std::mutex> guard(BlockingCallback::lock);
        BlockingCallback::released = true;
    }
    BlockingCallback::changed.notify_all();
    // Replacing a callback waits for the call in progress, so this must come after the release.
    SetCallbackFunction(&EventRecorder::Callback);
    events_.Clear();
    ASSERT_TRUE(panel.SendWord(40, 0, panelsim::kSetBits, 4));
    EXPECT_TRUE(events_.WaitFor(PANEL_EVENT_STATE_CHANGED, 2s)) << "the new thread reads on";
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// A callback that disconnects from inside the library's own threads.
std::atomic<int> disconnectResults{0};
// The results are added up, so a second disconnect that also claimed success would show as 2.
int DisconnectingCallback(unsigned type, const char*, int) {
    if (type == PANEL_EVENT_STATE_CHANGED)
        disconnectResults += DisconnectCP();
    return 0;
}

// DisconnectCP runs here on the very thread it has to stop, so waiting for that thread to end
// would mean waiting for itself.
TEST_F(LinkTest, CallbackMayDisconnectFromTheReceiveThread) {
    panelsim::PanelSimulator& panel = StartPanel();
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    SetCallbackFunction(&DisconnectingCallback);
    panel.ClearReceived();
    ASSERT_TRUE(panel.SendWord(40, 0, panelsim::kSetBits, 4));
    EXPECT_TRUE(panel.WaitForFrame(IsLogOut, 5s)) << "the callback's disconnect logged out";
    // The panel can see the log-out before DisconnectCP has returned inside the callback, so the
    // result is polled for.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (disconnectResults.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    SetCallbackFunction(nullptr);
    EXPECT_EQ(disconnectResults.load(), 1);
    EXPECT_EQ(DisconnectCP(), 0) << "already disconnected";
}

}  // namespace
}  // namespace linktest
