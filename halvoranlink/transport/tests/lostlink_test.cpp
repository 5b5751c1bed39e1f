// A lost link over each way to the panel: by the time the program hears of the loss, the last
// error names it with the system's cause. A line gone silent while the port stays open is lost
// the same way, once the panel has answered nothing for the silence limit (shortened here).

#include <chrono>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "halvoranlink/linksilence.h"
#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/transport/tests/linefixture.h"
#include "paneldata/fields.h"

namespace linktest {
namespace {

enum class Way { kSerial, kRelay, kModem };

// The last error as the program's callback reads it when the loss is reported.
struct ErrorAtLoss {
    std::mutex lock;  // guards the members below
    int code = 0;
    std::string text;
    int reports = 0;
};

ErrorAtLoss& AtLoss() {
    static ErrorAtLoss state;
    return state;
}

int RecordErrorAtLoss(unsigned type, const char* text, int value) {
    if (type == PANEL_EVENT_CONNECTION_LOST) {
        char buffer[512] = "";
        const int code = GetErrorString(buffer, sizeof buffer);
        std::lock_guard<std::mutex> guard(AtLoss().lock);
        AtLoss().code = code;
        AtLoss().text = buffer;
        ++AtLoss().reports;
    }
    return EventRecorder::Callback(type, text, value);
}

class LostLinkTest;

struct LossCase {
    const char* name;
    Way way;
    std::function<void(LostLinkTest&)> cut;
    const char* cause;  // a pattern of what follows the loss's text in brackets
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class LostLinkTest : public LineTest, public testing::WithParamInterface<LossCase> {
protected:
    void SetUp() override {
        LineTest::SetUp();
        {
            std::lock_guard<std::mutex> guard(AtLoss().lock);
            AtLoss().code = 0;
            AtLoss().text.clear();
            AtLoss().reports = 0;
        }
        SetCallbackFunction(RecordErrorAtLoss);
    }

    int ConnectBy(Way way) {
        switch (way) {
            case Way::kSerial:
                StartPanel();
                return Connect();
            case Way::kRelay:
                StartRelay();
                return ConnectLan();
            case Way::kModem:
                StartModem();
                return ConnectModem();
        }
        return 0;
    }

public:
    panelsim::PanelSimulator& panel() { return *panel_; }
    panelsim::RelayServer& relay() { return *relay_; }
    panelsim::ModemEmulator& modem() { return *modem_; }
};

TEST_P(LostLinkTest, TheLastErrorNamesTheLossAndItsCause) {
    const LossCase& c = GetParam();
    ASSERT_EQ(ConnectBy(c.way), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    c.cut(*this);
    ASSERT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    const std::regex expected(std::string("Connection to control panel was lost! \\(") + c.cause +
                              "\\)");
    {
        std::lock_guard<std::mutex> guard(AtLoss().lock);
        EXPECT_EQ(AtLoss().reports, 1);
        EXPECT_EQ(AtLoss().code, LINK_ERROR_LINK_LOST) << AtLoss().text;
        EXPECT_TRUE(std::regex_match(AtLoss().text, expected)) << AtLoss().text;
    }
    std::string text;
    EXPECT_EQ(LastError(&text), LINK_ERROR_LINK_LOST);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    // A command written into the lost line before the caller disconnects (as the clock
    // thread's keep-alive is) fails for the loss, and the error still names it.
    ToggleChime();
    EXPECT_EQ(LastError(&text), LINK_ERROR_LINK_LOST);
    EXPECT_TRUE(std::regex_match(text, expected)) << "after a write: " << text;
    EXPECT_EQ(DisconnectCP(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostLinkTest,
    testing::Values(
        LossCase{"SerialDeviceHungUp", Way::kSerial, [](LostLinkTest& t) { t.panel().Hangup(); },
                 "/dev/pts/[0-9]+: hung up"},
        LossCase{"RelayClosed", Way::kRelay, [](LostLinkTest& t) { t.relay().DropLink(); },
                 "the relay closed the connection"},
        LossCase{"RelayReset", Way::kRelay, [](LostLinkTest& t) { t.relay().ResetLink(); },
                 "Connection reset by peer"},
        LossCase{"ModemCarrierLost", Way::kModem, [](LostLinkTest& t) { t.modem().DropCarrier(); },
                 "NO CARRIER"},
        LossCase{"ModemDeviceVanished", Way::kModem, [](LostLinkTest& t) { t.modem().Hangup(); },
                 "/dev/pts/[0-9]+: hung up"}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr auto kSilenceLimit = 1500ms;

class SilentLineTest : public LostLinkTest {
protected:
    void SetUp() override {
        LostLinkTest::SetUp();
        halvoranlink::SetLinkSilenceLimit(kSilenceLimit);
    }
    void TearDown() override {
        LostLinkTest::TearDown();
        halvoranlink::SetLinkSilenceLimit(45s);
    }
    bool LostWithin(std::chrono::milliseconds timeout) {
        return events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, timeout);
    }

    // The panel's last frame, then the line stops passing bytes.
    void Silence() {
        ResetLastMessage();
        panel_->faults().SetSilent(true);
    }
    void ExpectSilenceInTheError() {
        const std::regex expected(
            "Connection to control panel was lost! \\(nothing received for [0-9]+ s\\)");
        std::lock_guard<std::mutex> guard(AtLoss().lock);
        EXPECT_EQ(AtLoss().reports, 1);
        EXPECT_EQ(AtLoss().code, LINK_ERROR_LINK_LOST) << AtLoss().text;
        EXPECT_TRUE(std::regex_match(AtLoss().text, expected)) << AtLoss().text;
    }
};

using Clock = std::chrono::steady_clock;

// A line that stops passing bytes: the write after it gets no answer, and once nothing has
// come for the limit the link is lost, with the silence's length in the error.
TEST_P(SilentLineTest, IsLostOnceThePanelAnsweredNothingForTheLimit) {
    const LossCase& c = GetParam();
    ASSERT_EQ(ConnectBy(c.way), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    Silence();
    const Clock::time_point start = Clock::now();
    ToggleChime();
    ASSERT_TRUE(LostWithin(kSilenceLimit + 3s));
    EXPECT_GE(Clock::now() - start, kSilenceLimit - 100ms) << "lost early";
    ExpectSilenceInTheError();
}

// After a quiet spell longer than the limit, with nothing asked, a write is still given a
// keep-alive period (a third of the limit) for its answer.
TEST_P(SilentLineTest, AWriteAfterAQuietSpellIsGivenAPeriodForItsAnswer) {
    const LossCase& c = GetParam();
    ASSERT_EQ(ConnectBy(c.way), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    Silence();
    EXPECT_FALSE(LostWithin(kSilenceLimit + 200ms)) << "lost with nothing asked";
    const Clock::time_point start = Clock::now();
    ToggleChime();
    ASSERT_TRUE(LostWithin(kSilenceLimit / 3 + 3s));
    EXPECT_GE(Clock::now() - start, kSilenceLimit / 3 - 100ms) << "no time for the answer";
    ExpectSilenceInTheError();
}

// The receive thread sleeps for as long as the limit lets nothing run out: a limit shortened
// while it sleeps counts at once.
TEST_P(SilentLineTest, ALimitShortenedWhileConnectedCountsAtOnce) {
    const LossCase& c = GetParam();
    halvoranlink::SetLinkSilenceLimit(45s);
    ASSERT_EQ(ConnectBy(c.way), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    Silence();
    std::this_thread::sleep_for(300ms);  // the last bytes handled: the thread asleep
    halvoranlink::SetLinkSilenceLimit(kSilenceLimit);
    ToggleChime();
    ASSERT_TRUE(LostWithin(kSilenceLimit + 3s));
    ExpectSilenceInTheError();
}

// A quiet panel that echoes the keep-alive stays connected, however long nothing else comes.
TEST_P(SilentLineTest, AQuietPanelThatAnswersTheKeepAliveStays) {
    const LossCase& c = GetParam();
    ASSERT_EQ(ConnectBy(c.way), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    panel().ClearReceived();
    // Keypad 8's keep-alive countdown restarted at a few passes: a keep-alive within a second.
    ASSERT_TRUE(panel().SendWord(paneldata::kstat::kNo, 84, 4, 2));
    ASSERT_TRUE(panel().WaitForFrame(
        [](const panelsim::SimFrame& f) {
            return f.structure == paneldata::evt_keypad::kNo &&
                   f.offset == paneldata::evt_keypad::Keypad_Live_Event;
        },
        3s));
    EXPECT_FALSE(LostWithin(2 * kSilenceLimit));
}

const LossCase kSilentWays[] = {
    {"Serial", Way::kSerial, nullptr, ""},
    {"Relay", Way::kRelay, nullptr, ""},
    {"Modem", Way::kModem, nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Ways, SilentLineTest, testing::ValuesIn(kSilentWays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
