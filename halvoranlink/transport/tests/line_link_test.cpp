// The connection road, commands and getters through the exports, the same cases over the
// relay (LAN) and over the modem (PSTN).

#include <functional>
#include <string>
#include <thread>

#include "halvoranlink/transport/tests/linefixture.h"
#include "paneldata/fields.h"

namespace linktest {
namespace {

using panelsim::LogInAnswer;
using panelsim::SimulatorOptions;

struct LineCase {
    const char* name;
    Line line;
};

// panel changes a default set of options before the simulator starts. result is what ConnectToCP
// returns and error the code left behind, -1 for none.
struct ConnectCase {
    const char* name;
    std::function<void(SimulatorOptions&)> panel;
    int result;
    int error;
    const char* text;  // nullptr: not compared
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(const ConnectCase& c, std::ostream* out) {
    *out << c.name;
}

const LineCase kLines[] = {{"relay", Line::kRelay}, {"modem", Line::kModem}};

// Limited access is the one case that both connects, with result 2, and leaves an error. The names
// become part of the test names, so they may hold only letters, digits and underscores.
const ConnectCase kConnectCases[] = {
    {"accepted", [](SimulatorOptions&) {}, 1, -1, ""},
    {"limited", [](SimulatorOptions& o) { o.logInAnswer = LogInAnswer::kLimitedAccess; }, 2, 13,
     "Versions of panel's configuration are not suitable!\n(Error 10203)\nLimited access to "
     "remote control."},
    {"programming", [](SimulatorOptions& o) { o.logInAnswer = LogInAnswer::kProgrammingMode; }, 0,
     193, "Cannot connect when the control panel is in Programming Mode!"},
    {"armed", [](SimulatorOptions& o) { o.logInAnswer = LogInAnswer::kArmed; }, 0, 192,
     "Cannot connect to control panel at ARM or STAY state!"},
    {"silent", [](SimulatorOptions& o) { o.logInAnswer = LogInAnswer::kSilent; }, 0, 206,
     "Control panel does not answer!"},
    {"bad_crc", [](SimulatorOptions& o) { o.corruptConfigCrc = true; }, 0, 191, nullptr},
    // The configuration right behind the log-in answer: its error comes before the wait for it.
    {"bad_crc_with_answer",
     [](SimulatorOptions& o) {
         o.corruptConfigCrc = true;
         o.configMoment = panelsim::ConfigMoment::kWithLogInAnswer;
     },
     0, 191, nullptr},
};

class LineConnect : public LineTest,
                    public testing::WithParamInterface<std::tuple<LineCase, ConnectCase>> {};

// The options must be complete before StartLine, which hands them to the panel it creates.
TEST_P(LineConnect, AnswerDecidesTheResultAndTheError) {
    const auto& [line, c] = GetParam();
    SimulatorOptions options;
    c.panel(options);
    StartLine(line.line, options);
    EXPECT_EQ(ConnectLine(line.line), c.result);
    std::string text;
    EXPECT_EQ(LastError(&text), c.error);
    if (c.text != nullptr) {
        EXPECT_EQ(text, c.text);
    }
}

// Two lines by seven answers give fourteen tests, named like relay_accepted.
INSTANTIATE_TEST_SUITE_P(Lines, LineConnect,
                         testing::Combine(testing::ValuesIn(kLines),
                                          testing::ValuesIn(kConnectCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class OverLine : public LineTest, public testing::WithParamInterface<LineCase> {};

namespace bb = paneldata::bus_bstat;

TEST_P(OverLine, CommandsReachThePanelAndItsAnswersTheGetters) {
    StartLine(GetParam().line);
    // Written before the connect, so it must come with the first states. This 0x8 is bit 3 of the
    // word and so means zone 3; the 0x8 tested below is a flag within one zone's state. Zone 4,
    // whose bit is clear, shows that the bits are not shifted.
    panel_->model().WriteU32(2, bb::Zone_24H_Alarm, 0x8);
    ASSERT_EQ(ConnectLine(GetParam().line), 1);
    EXPECT_EQ(GetZoneState(3) & 0x8, 0x8) << "the states came over the line";
    EXPECT_EQ(GetZoneState(4) & 0x8, 0);

    ArmArea(0);
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 27 && f.offset == 4; }, 5s));
    ToggleOutput(2);
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 27 && f.offset == 20; }, 5s));
    // The frame's arrival at the panel says nothing of the answer, which comes back later on
    // another thread. The getters are therefore polled for up to 5 s, and the checks after the
    // loop show the values if time runs out.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((GetAreaState(0) != 0x4 || GetOutputState(2) != 0x8) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(GetAreaState(0), 0x4);
    EXPECT_EQ(GetOutputState(2), 0x8);
}

TEST_P(OverLine, DisconnectLogsOutAndAReconnectWorks) {
    StartLine(GetParam().line);
    ASSERT_EQ(ConnectLine(GetParam().line), 1);
    // Drops the frames of the connect, so the log-out found below can only come from this
    // disconnect.
    panel_->ClearReceived();
    EXPECT_EQ(DisconnectCP(), 1);
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() == 0; }, 1s));
    // Uses the same relay or modem again without a new StartLine, so the disconnect must have left
    // the line ready for another call.
    EXPECT_EQ(ConnectLine(GetParam().line), 1);
    EXPECT_EQ(LastError(), -1);
}

INSTANTIATE_TEST_SUITE_P(Lines, OverLine, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
