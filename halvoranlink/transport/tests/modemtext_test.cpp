// The modem dialogue's texts, and the dialogue itself over a scripted modem.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/modemdialogue.h"
#include "halvoranlink/transport/modemtext.h"

namespace halvoranlink {
namespace {

using std::chrono::milliseconds;

// Checks the text helpers of the modem dialogue one by one, then runs the whole dial over a modem
// played from a table. Command() records each line and holds at most one answer, which the
// dialogue fetches through TakeResponse(), so the recorded lines show the path it took. Waits
// return at once, so a step without an answer runs out of checks instead of time. The wait scale
// is shared by the process, and the test that lowers it sets it to 1 afterwards.
struct NumberCase {
    const char* name;
    const char* number;
    bool dialable;
};
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class DialNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(DialNumber, PassesOnlyWithoutCommandsOfItsOwn) {
    EXPECT_EQ(IsDialableNumber(GetParam().number), GetParam().dialable);
}

// A null pointer is answered with false, like an empty number. T passes among the modifiers, so
// "555ATH" fails because of its A and H.
INSTANTIATE_TEST_SUITE_P(Cases, DialNumber,
                         testing::Values(NumberCase{"digits", "5551234", true},
                                         NumberCase{"modifiers", "9W,(03) 555-12*34#P+T", true},
                                         NumberCase{"carriage_return", "555\r", false},
                                         NumberCase{"semicolon", "555;", false},
                                         NumberCase{"command_letters", "555ATH", false},
                                         NumberCase{"line_feed", "555\n", false},
                                         NumberCase{"empty", "", false},
                                         NumberCase{"null", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The edits build on each other: an echoed "AT\r\r\nOK\r\n" becomes "ATOK" without its line ends,
// and "OK" once the echoed command is removed. Each occurrence goes and blanks stay, so "AT AT"
// leaves one blank. A text shorter than the prefix does not match.
TEST(ModemText, ResponsesAreEditedAsTheDialogueJudgesThem) {
    EXPECT_EQ(WithoutAll("ATOK", "AT"), "OK");
    EXPECT_EQ(WithoutAll("ATE0OK", "ATE0"), "OK");
    EXPECT_EQ(WithoutAll("AT AT", "AT"), " ");
    EXPECT_EQ(WithoutLineEnds("AT\r\r\nOK\r\n"), "ATOK");
    EXPECT_TRUE(BeginsWith("CONNECT 9600", "CONNECT"));
    EXPECT_FALSE(BeginsWith("CONN", "CONNECT"));
}

TEST(ModemText, TheWholeTextIsTakenOnceItHoldsACarriageReturn) {
    std::string text = "OK";
    // Without a carriage return nothing is taken and the text stays, so later bytes can complete
    // it.
    EXPECT_FALSE(TakeWholeResponse(text).has_value());
    text += "\r\nRI";
    // The text is not split at the carriage return: the "RI" that follows it goes along, and
    // nothing is left for the next call.
    EXPECT_EQ(TakeWholeResponse(text), std::optional<std::string>("OK\r\nRI"));
    EXPECT_TRUE(text.empty());
}

TEST(ModemText, TextKeepsOnlyTheNewestBytes) {
    std::string text;
    // One byte below the limit, so the two bytes added next are one too many: the oldest 'a' is
    // dropped and "bc" ends the text.
    const std::vector<uint8_t> block(kModemTextLimit - 1, 'a');
    AppendModemText(text, block.data(), block.size());
    const uint8_t tail[] = {'b', 'c'};
    AppendModemText(text, tail, sizeof tail);
    ASSERT_EQ(text.size(), kModemTextLimit);
    EXPECT_EQ(text.substr(text.size() - 2), "bc");
    // A single block may exceed the limit by itself; just its last kModemTextLimit bytes are kept.
    const std::vector<uint8_t> huge(3 * kModemTextLimit, 'z');
    AppendModemText(text, huge.data(), huge.size());
    EXPECT_EQ(text, std::string(kModemTextLimit, 'z'));
}

// A modem that answers each command from a table at once; waits pass no time. It vanishes
// on the command vanishesAt, which it leaves unanswered.
class ScriptedModem : public ModemChannel {
public:
    // Keyed by the command with its carriage return. A repeated command takes its answers in
    // order, and one that is absent or used up gets silence.
    std::map<std::string, std::deque<std::string>> answers;
    std::vector<std::string> sent;
    std::string vanishesAt;

    // False means that the device is gone; a command without an answer still returns true, as it
    // was sent. The old answer is dropped first, so it cannot be taken for the reply to the new
    // command.
    bool Command(const std::string& text) override {
        sent.push_back(text);
        pending_.clear();
        if (text == vanishesAt) {
            // Never cleared: once vanished, the modem stays gone for the rest of the dial.
            gone_ = true;
            return false;
        }
        auto it = answers.find(text);
        if (it != answers.end() && !it->second.empty()) {
            pending_ = it->second.front();
            it->second.pop_front();
        }
        return true;
    }
    void Wait(milliseconds) override {}
    std::optional<std::string> TakeResponse() override { return TakeWholeResponse(pending_); }
    bool CommandMode() override { return true; }
    bool Gone() override { return gone_; }

private:
    std::string pending_;
    bool gone_ = false;
};

// The first two answers carry an echo and must still count as OK. RING leads to ATA, whose CONNECT
// ends the dial well.
TEST(ModemDialogue, EchoedAnswersPassAndRingIsAnswered) {
    ScriptedModem modem;
    modem.answers = {{"AT\r", {"AT\r\r\nOK\r\n"}},        {"ATE0\r", {"ATE0\r\r\nOK\r\n"}},
                     {"AT+MS=v32B\r", {"\r\nOK\r\n"}},    {"ATH\r", {"\r\nOK\r\n"}},
                     {"ATDT5551234\r", {"\r\nRING\r\n"}}, {"ATA\r", {"\r\nCONNECT 9600\r\n"}}};
    EXPECT_EQ(RunDialSteps(modem, "5551234", false), DialFailure::kNone);
    EXPECT_EQ(modem.sent, (std::vector<std::string>{"AT\r", "ATE0\r", "AT+MS=v32B\r", "ATH\r",
                                                    "ATDT5551234\r", "ATA\r"}));
}

// "OK" alone is not a whole response, so the first step ends as if the modem had said nothing.
TEST(ModemDialogue, ResponseWithoutCarriageReturnNeverCounts) {
    ScriptedModem modem;
    modem.answers = {{"AT\r", {"OK"}}};
    EXPECT_EQ(RunDialSteps(modem, "1", false), DialFailure::kModemSilent);
}

TEST(ModemDialogue, AModemThatVanishesIsSentNothingMoreAndEndsTheDialAsALoss) {
    const std::vector<std::string> steps = {"AT\r", "ATE0\r", "AT+MS=v32B\r", "ATH\r",
                                            "ATDT1\r"};
    // Each round lets the modem vanish one step later.
    for (size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE(steps[at]);
        ScriptedModem modem;
        modem.answers = {{"AT\r", {"\r\nOK\r\n"}},
                         {"ATE0\r", {"\r\nOK\r\n"}},
                         {"AT+MS=v32B\r", {"\r\nOK\r\n"}},
                         {"ATH\r", {"\r\nOK\r\n"}}};
        modem.vanishesAt = steps[at];
        EXPECT_EQ(RunDialSteps(modem, "1", false), DialFailure::kLinkLost);
        // The command on which it vanished is recorded too, hence the + 1: with at = 2 the list is
        // AT, ATE0 and AT+MS=v32B.
        EXPECT_EQ(modem.sent, std::vector<std::string>(steps.begin(), steps.begin() + at + 1));
    }
}

TEST(ModemDialogue, DefeatEscapesAConnectedFirstCall) {
    SetLinkWaitScale(0.01);  // the call's 60 s time-out: six checks
    ScriptedModem modem;
    modem.answers = {{"AT\r", {"\r\nOK\r\n"}},
                     {"ATE0\r", {"\r\nOK\r\n"}},
                     {"AT+MS=v32B\r", {"\r\nOK\r\n"}},
                     {"ATH\r", {"\r\nOK\r\n", "\r\nNO CARRIER\r\n"}},
                     {"ATDT1\r", {"\r\nCONNECT\r\n", "\r\nBUSY\r\n"}}};
    EXPECT_EQ(RunDialSteps(modem, "1", true), DialFailure::kNoConnect);
    SetLinkWaitScale(1);
    // The escape goes out as three single "+" without a carriage return.
    EXPECT_EQ(modem.sent, (std::vector<std::string>{"AT\r", "ATE0\r", "AT+MS=v32B\r", "ATH\r",
                                                    "ATDT1\r", "+", "+", "+", "ATH\r", "ATDT1\r"}));
}

}  // namespace
}  // namespace halvoranlink
