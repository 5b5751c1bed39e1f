// The connection's waits for the panel's answer to the log-in and for its configuration and
// states, over each link: a link cut during them, or a configuration with a wrong CRC, ends the
// connect at once. A cut link's error names its cause.

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "halvoranlink/transport/tests/linefixture.h"

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;
using panelsim::SimulatorOptions;

enum class Via { kSerial, kRelay, kModem };

struct ViaCase {
    const char* name;
    Via via;
    const char* cause;  // a pattern of the cut's cause, in brackets after the loss's text
};

void PrintTo(const ViaCase& c, std::ostream* out) { *out << c.name; }

class StatesWait : public LineTest, public testing::WithParamInterface<ViaCase> {
protected:
    void Start(const SimulatorOptions& options) {
        switch (GetParam().via) {
            case Via::kSerial:
                StartPanel(options);
                break;
            case Via::kRelay:
                StartRelay({}, options);
                break;
            case Via::kModem:
                StartModem({}, options);
                break;
        }
    }

    int ConnectVia() {
        switch (GetParam().via) {
            case Via::kSerial:
                return Connect();
            case Via::kRelay:
                return ConnectLan();
            case Via::kModem:
                return ConnectModem();
        }
        return -1;
    }

    // Ends the link from the panel's side: the device vanishes, the relay drops the
    // connection, the modem loses its carrier.
    void Cut() {
        switch (GetParam().via) {
            case Via::kSerial:
                panel_->Hangup();
                break;
            case Via::kRelay:
                relay_->DropLink();
                break;
            case Via::kModem:
                modem_->DropCarrier();
                break;
        }
    }

    // Connects while a second thread waits for the frame, after which the library waits for
    // the panel, notes its time and, with cut, cuts the link. Returns ConnectToCP's result;
    // seenAt holds the frame's time.
    int ConnectWatching(bool (*frame)(const panelsim::SimFrame&), bool cut,
                        Clock::time_point& seenAt) {
        bool seen = false;
        std::thread watcher([&] {
            seen = panel_->WaitForFrame(frame, 10s);
            seenAt = Clock::now();
            if (seen && cut)
                Cut();
        });
        const int result = ConnectVia();
        watcher.join();
        EXPECT_TRUE(seen) << "the panel received the frame watched for";
        return result;
    }
    // The loss's text with the cut's cause after it.
    void ExpectTheCutsCause(const std::string& text) {
        const std::regex expected(std::string("Connection to control panel was lost! \\(") +
                                  GetParam().cause + "\\)");
        EXPECT_TRUE(std::regex_match(text, expected)) << text;
    }

    // After keypad 8's registration the library waits for the configuration and states.
    int ConnectWatchingRegistration(bool cut, Clock::time_point& registered) {
        return ConnectWatching(panelsim::IsRegistration, cut, registered);
    }
};

bool IsLogIn(const panelsim::SimFrame& f) {
    return f.structure == 55 && f.value() != 0;
}

// A log-in left unanswered by a link gone has no panel to wait for: no pause before the close.
TEST_P(StatesWait, LinkCutDuringTheLogInEndsTheConnectAtOnceWith208) {
    SimulatorOptions options;
    options.logInAnswer = panelsim::LogInAnswer::kSilent;
    Start(options);
    Clock::time_point cut;
    EXPECT_EQ(ConnectWatching(IsLogIn, true, cut), 0);
    EXPECT_LT(Clock::now() - cut, 2500ms);
    std::string text;
    EXPECT_EQ(LastError(&text), 208);
    ExpectTheCutsCause(text);
    EXPECT_EQ(DisconnectCP(), 0) << "the failed connect closed the link";
}

TEST_P(StatesWait, LinkCutDuringTheWaitEndsTheConnectAtOnceWith208) {
    SimulatorOptions options;
    options.configMoment = panelsim::ConfigMoment::kNever;
    Start(options);
    Clock::time_point cut;
    EXPECT_EQ(ConnectWatchingRegistration(true, cut), 0);
    EXPECT_LT(Clock::now() - cut, 1s);
    std::string text;
    EXPECT_EQ(LastError(&text), 208);
    ExpectTheCutsCause(text);
    EXPECT_EQ(DisconnectCP(), 0) << "the failed connect closed the link";
}

TEST_P(StatesWait, ConfigurationWithAWrongCrcEndsTheConnectAtOnceWith191) {
    SimulatorOptions options;
    options.corruptConfigCrc = true;
    Start(options);
    Clock::time_point registered;
    EXPECT_EQ(ConnectWatchingRegistration(false, registered), 0);
    EXPECT_LT(Clock::now() - registered, 1s);
    EXPECT_EQ(LastError(), 191);
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() == 0; }, 1s))
        << "the failed connect logged out";
}

// The relay drops the link as soon as it has said "OK", before the log-in goes out: the loss
// the receive thread reported meanwhile is the connect's failure, not a log-in left unanswered.
TEST_F(LineTest, ALinkLostBeforeTheLogInEndsTheConnectWithTheLoss) {
    StartRelay();
    std::thread dropper([this] {
        if (relay_->WaitForSessions(1, 10s))
            relay_->DropLink();
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ConnectLan(), 0);
    EXPECT_LT(Clock::now() - start, 2500ms);
    dropper.join();
    std::string text;
    EXPECT_EQ(LastError(&text), 208);
    EXPECT_EQ(text, "Connection to control panel was lost! (the relay closed the connection)");
    EXPECT_TRUE(relay_->Sessions().size() == 1u && relay_->Sessions()[0].reply == "OK");
}

INSTANTIATE_TEST_SUITE_P(
    Links, StatesWait,
    testing::Values(ViaCase{"serial", Via::kSerial, "/dev/pts/[0-9]+: hung up"},
                    ViaCase{"relay", Via::kRelay, "the relay closed the connection"},
                    ViaCase{"modem", Via::kModem, "NO CARRIER"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
