// The LAN link through the exports against the simulator's relay server: the relay dialogue,
// its answers and failures, the attempts and port changes, and the link's end.

#include <string>

#include "halvoranlink/linkerror.h"
#include "halvoranlink/transport/ethernetlink.h"
#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/tests/linefixture.h"

namespace linktest {
namespace {

using panelsim::RelayAnswer;
using panelsim::RelayOptions;
using panelsim::RelayReply;

class LanLink : public LineTest {
protected:
    // Gives only the text of the last error; the tests check its code with a LastError call of
    // their own.
    std::string Error() {
        std::string text;
        LastError(&text);
        return text;
    }
    // The misspelt "recevied" is part of the text compared and must stay. The port is the relay's
    // own, so StartRelay has to come first, and received is expected as the error shows it, with
    // control bytes already escaped.
    std::string NotPontrel(const std::string& received) {
        return "Server 127.0.0.1:" + std::to_string(relay_->port()) +
               " is not Halvoran Pontrel: (recevied " + received + ")!";
    }
};

// mac goes to ConnectToCP as the user would write it; sent is what the relay must get.
struct MacCase {
    const char* name;
    const char* mac;
    const char* sent;
};
void PrintTo(const MacCase& c, std::ostream* out) {
    *out << c.name;
}

class LanMac : public LanLink, public testing::WithParamInterface<MacCase> {};

// Separators are dropped but the letters keep their case: "00-11-aa-bb-cc-dd" arrives as
// "0011aabbccdd", not in capitals.
TEST_P(LanMac, RelayIsAnsweredTypeOneAndTheTwelveDigits) {
    StartRelay();
    ASSERT_EQ(ConnectLan(GetParam().mac), 1);
    EXPECT_EQ(LastError(), -1);
    // Asserted, not expected, because the next line indexes the first session.
    ASSERT_EQ(relay_->Sessions().size(), 1u);
    const panelsim::RelaySession session = relay_->Sessions()[0];
    EXPECT_EQ(session.type, "1");
    EXPECT_EQ(session.mac, GetParam().sent);
    EXPECT_EQ(session.reply, "OK");
}

INSTANTIATE_TEST_SUITE_P(Macs, LanMac,
                         testing::Values(MacCase{"bare", "0011AABBCCDD", "0011AABBCCDD"},
                                         MacCase{"colons", "00:11:AA:BB:CC:DD", "0011AABBCCDD"},
                                         MacCase{"dashes_lower_case", "00-11-aa-bb-cc-dd",
                                                 "0011aabbccdd"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second port is known only once the relay runs, so the script naming it is set after
// StartRelay and before the connect. The script answers one session per entry; the session after
// its end gets the default reply, here "OK".
TEST_F(LanLink, RelayThatNamesAnotherPortIsAskedAgainThere) {
    RelayOptions options;
    StartRelay(options);
    const int second = relay_->AddPort();
    options.script = {RelayReply{RelayAnswer::kPort, second, {}}};
    relay_->SetOptions(options);
    ASSERT_EQ(ConnectLan(), 1);
    const auto sessions = relay_->Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].port, relay_->port());
    EXPECT_EQ(sessions[0].reply, std::to_string(second));
    EXPECT_EQ(sessions[1].port, second);
    EXPECT_EQ(sessions[1].reply, "OK");
}

// A port change has an error text of its own, seen in EndlessPortChangesEndWithCode11. A connect
// that succeeds after one must not leave it behind: code -1 with an empty text means no error.
TEST_F(LanLink, AConnectAfterAPortChangeLeavesNoError) {
    RelayOptions options;
    StartRelay(options);
    const int second = relay_->AddPort();
    options.script = {RelayReply{RelayAnswer::kPort, second, {}}};
    relay_->SetOptions(options);
    ASSERT_EQ(ConnectLan(), 1);
    EXPECT_EQ(LastError(), -1);
    EXPECT_EQ(Error(), "");
}

// Sessions 0 and 1 fail and session 2 names the new port. There the count starts afresh: 3 and 4
// fail and 5, past the script's end, gets "OK", which makes six. If the count went on across the
// change, session 2 would have been the last attempt and the connect would fail.
TEST_F(LanLink, EachPortChangeStartsTheThreeAttemptsAgain) {
    RelayOptions options;
    StartRelay(options);
    const int second = relay_->AddPort();
    const RelayReply fail{RelayAnswer::kFail, 0, {}};
    options.script = {fail, fail, RelayReply{RelayAnswer::kPort, second, {}}, fail, fail};
    relay_->SetOptions(options);
    ASSERT_EQ(ConnectLan(), 1);
    const auto sessions = relay_->Sessions();
    ASSERT_EQ(sessions.size(), 6u);
    for (size_t i = 0; i < sessions.size(); ++i)
        EXPECT_EQ(sessions[i].port, i < 3 ? relay_->port() : second) << i;
}

TEST_F(LanLink, EndlessPortChangesEndWithCode11) {
    RelayOptions options;
    StartRelay(options);
    const int second = relay_->AddPort();
    // Set as the standing reply, not as a script, so it never runs out: the second port too
    // answers with its own number, and that still counts as a change.
    options.reply = RelayReply{RelayAnswer::kPort, second, {}};
    relay_->SetOptions(options);
    // Without a limit on the changes this call would not return. Five sessions that restart the
    // attempts and the three attempts after them give the eight sessions expected below.
    EXPECT_EQ(ConnectLan(), 0);
    EXPECT_EQ(LastError(), 11);
    EXPECT_EQ(Error(), "Port was changed to: " + std::to_string(second) + ", try again...");
    // Five port changes start the attempts again; the sixth counts as an attempt.
    EXPECT_EQ(relay_->Sessions().size(), 8u);
}

// reply is the relay's answer to every attempt, and text the whole error expected after the last
// one.
struct RefusalCase {
    const char* name;
    RelayReply reply;
    const char* text;
};
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class LanRefusal : public LanLink, public testing::WithParamInterface<RefusalCase> {};

// An answer that is neither "OK" nor a usable port uses up one attempt, so three sessions are
// seen. No event may be reported, not even a lost connection, since the program was never
// connected.
TEST_P(LanRefusal, EachAttemptFailsWithCode11) {
    RelayOptions options;
    options.reply = GetParam().reply;
    StartRelay(options);
    EXPECT_EQ(ConnectLan(), 0);
    EXPECT_EQ(LastError(), 11);
    EXPECT_EQ(Error(), GetParam().text);
    EXPECT_EQ(relay_->Sessions().size(), 3u) << "three attempts";
    EXPECT_TRUE(events_.Types().empty()) << "no link ever stood";
}

// 70000 and 0 are numbers but no valid TCP ports, so they must end as refusals and not as port
// changes. The NUL case passes its length of 3 because a plain literal would stop at the first NUL
// and give an empty reply. Each control byte is shown as \x and two lower-case digits, so CR LF
// reads \x0d\x0a.
INSTANTIATE_TEST_SUITE_P(Replies, LanRefusal,
                         testing::Values(RefusalCase{"fail",
                                                     {RelayAnswer::kFail, 0, {}},
                                                     "Fail to connect to panel: (recevied FAIL)!"},
                                         RefusalCase{"silent",
                                                     {RelayAnswer::kSilent, 0, {}},
                                                     "Fail to connect to panel: (recevied )!"},
                                         RefusalCase{"port_beyond_65535",
                                                     {RelayAnswer::kText, 0, "70000"},
                                                     "Fail to connect to panel: (recevied 70000)!"},
                                         RefusalCase{"port_zero",
                                                     {RelayAnswer::kText, 0, "0"},
                                                     "Fail to connect to panel: (recevied 0)!"},
                                         RefusalCase{"words",
                                                     {RelayAnswer::kText, 0, "BUSY"},
                                                     "Fail to connect to panel: (recevied BUSY)!"},
                                         // What came is shown, escaped as the prompts
                                         // are, however little of it is text.
                                         RefusalCase{"nuls_only",
                                                     {RelayAnswer::kText, 0,
                                                      std::string("\0\0\0", 3)},
                                                     "Fail to connect to panel: (recevied "
                                                     "\\x00\\x00\\x00)!"},
                                         RefusalCase{"words_and_a_line_end",
                                                     {RelayAnswer::kText, 0, "NO\r\n"},
                                                     "Fail to connect to panel: (recevied "
                                                     "NO\\x0d\\x0a)!"},
                                         // A terminal's controls reach no terminal that
                                         // prints the error.
                                         RefusalCase{"terminal_controls",
                                                     {RelayAnswer::kText, 0, "\x1b[2J\x07"},
                                                     "Fail to connect to panel: (recevied "
                                                     "\\x1b[2J\\x07)!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second connect, with the MAC on the list, shows that the first was refused for its MAC alone
// and that a refused connect does not stand in the way of the next.
TEST_F(LanLink, MacOutsideTheRelaysListIsRefused) {
    RelayOptions options;
    options.macs = {"0011AABBCCDD"};
    StartRelay(options);
    EXPECT_EQ(ConnectLan("0011AABBCCEE"), 0);
    EXPECT_EQ(Error(), "Fail to connect to panel: (recevied FAIL)!");
    EXPECT_EQ(ConnectLan("0011AABBCCDD"), 1);
}

// received is the part of the dialogue that the error quotes, escaped where it holds control
// bytes.
struct GreetingCase {
    const char* name;
    const char* greeting;
    const char* macPrompt;
    const char* received;
};
void PrintTo(const GreetingCase& c, std::ostream* out) {
    *out << c.name;
}

class LanWrongServer : public LanLink, public testing::WithParamInterface<GreetingCase> {};

// A wrong prompt gives code 202 and the server's address, unlike a relay that asks properly and
// then refuses, which gives 11.
TEST_P(LanWrongServer, IsNotTakenForAPontrel) {
    RelayOptions options;
    options.greeting = GetParam().greeting;
    options.macPrompt = GetParam().macPrompt;
    StartRelay(options);
    EXPECT_EQ(ConnectLan(), 0);
    EXPECT_EQ(LastError(), 202);
    EXPECT_EQ(Error(), NotPontrel(GetParam().received));
}

// Only other_mac_prompt gets past the greeting; its error quotes the second prompt alone, not the
// "TYPE?" before it. In the other cases the greeting already decides, so their "MAC?" plays no
// part. A greeting cut short, "TYP", is quoted as far as it came, and a silent server leaves the
// brackets empty.
INSTANTIATE_TEST_SUITE_P(Greetings, LanWrongServer,
                         testing::Values(GreetingCase{"other_greeting", "HELLO!", "MAC?", "HELLO!"},
                                         GreetingCase{"short_greeting", "TYP", "MAC?", "TYP"},
                                         GreetingCase{"silent_server", "", "MAC?", ""},
                                         GreetingCase{"other_mac_prompt", "TYPE?", "NAME?",
                                                      "NAME?"},
                                         GreetingCase{"terminal_controls", "\x1b[2J\x07!",
                                                      "MAC?", "\\x1b[2J\\x07!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanLink, PromptsSplitAcrossSegmentsAreCollected) {
    // The pause before each receive becomes 100 ms and the receive's time-out 500 ms: each
    // prompt's second half, 250 ms behind its first, comes in a later read of the same receive.
    halvoranlink::SetLinkWaitScale(0.1);
    RelayOptions options;
    // At the fixture's scale of 0.02 the receive's time-out would be 100 ms, less than this gap of
    // 250 ms, and the second half would come too late. Hence the larger scale, set before the
    // connect.
    options.splitPause = std::chrono::milliseconds(250);
    StartRelay(options);
    EXPECT_EQ(ConnectLan(), 1);
    EXPECT_EQ(LastError(), -1);
}

TEST_F(LanLink, HostNameIsResolvedAndEachAddressTried) {
    // The relay listens on 127.0.0.1 only: where localhost also names ::1, that address is
    // refused and the next one is tried.
    StartRelay();
    EXPECT_EQ(ConnectLan(kMac, -1, "localhost"), 1);
    // An address that was refused leaves no session at the relay, so the count is one whether or
    // not ::1 was tried first.
    EXPECT_EQ(relay_->Sessions().size(), 1u);
}

TEST_F(LanLink, InvalidMacIsRefusedBeforeConnecting) {
    StartRelay();
    // Twelve characters long, but the last one, G, is no hexadecimal digit.
    EXPECT_EQ(ConnectLan("0011AABBCCDG"), 0);
    EXPECT_EQ(LastError(), 202);
    EXPECT_EQ(Error(), "Invalid MAC address!");
    EXPECT_EQ(relay_->Connections(), 0u);
}

TEST_F(LanLink, EmptyHostAndPortZeroAreRefused) {
    StartRelay();
    // Each call has one thing wrong: first the host is empty with a good port, then the port is 0
    // with the default host. ConnectLan replaces only a negative port by the relay's, so the 0
    // reaches ConnectToCP.
    EXPECT_EQ(ConnectLan(kMac, relay_->port(), ""), 0);
    EXPECT_EQ(LastError(), 203);
    EXPECT_EQ(Error(), "Host name is invalid or empty");
    EXPECT_EQ(ConnectLan(kMac, 0), 0);
    EXPECT_EQ(LastError(), 204);
    EXPECT_EQ(Error(), "IP Port undefined!");
    EXPECT_EQ(relay_->Connections(), 0u);
}

TEST_F(LanLink, NoListenerFailsWith202) {
    const UnusedLoopbackPort unused;
    const int port = unused.port();
    EXPECT_EQ(ConnectToCP(LINK_LAN, port, "127.0.0.1", "1234", kMac), 0);
    EXPECT_EQ(LastError(), 202);
    // 111 is ECONNREFUSED on Linux, so this text holds for that platform only.
    EXPECT_EQ(Error(), "Cannot connect to 127.0.0.1:" + std::to_string(port) + " (error 111)!");
}

TEST_F(LanLink, DroppedLinkIsReportedAsLost) {
    StartRelay();
    ASSERT_EQ(ConnectLan(), 1);
    relay_->DropLink();
    EXPECT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    // A lost link still has to be disconnected by the program, and that counts as a success; after
    // a failed connect the same call returns 0.
    EXPECT_EQ(DisconnectCP(), 1);
}

TEST_F(LanLink, WritesNeedALinkAndReportAFailedSend) {
    const uint8_t frame[] = {0x7E, 5, 0, 6, 0x89};
    // Cleared first, so that the -1 below shows the write without a link to fail without setting
    // an error.
    halvoranlink::ClearLinkError();
    EXPECT_FALSE(halvoranlink::EthernetLinkWrite(frame, sizeof frame)) << "no link";
    EXPECT_EQ(LastError(), -1);
    StartRelay();
    ASSERT_EQ(ConnectLan(), 1);
    // A write of no bytes over a standing link succeeds.
    EXPECT_TRUE(halvoranlink::EthernetLinkWrite(frame, 0));
    relay_->DropLink();
    ASSERT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    // The first send after the relay's close may still be taken; a later one fails.
    bool sent = true;
    // Stops at the first failed send, so the error read below belongs to it; the limit of 50 keeps
    // the test from hanging if none fails.
    for (int i = 0; i < 50 && sent; ++i)
        sent = halvoranlink::EthernetLinkWrite(frame, sizeof frame);
    EXPECT_FALSE(sent);
    EXPECT_EQ(LastError(), 199);
    // rfind from position 0 tests for a prefix: the number after it depends on how the system
    // reports the closed connection.
    EXPECT_EQ(Error().rfind("Send not completed! (winsock error ", 0), 0u) << Error();
}

TEST_F(LanLink, DisconnectEndsWithARelayThatNeverCloses) {
    RelayOptions options;
    // The relay keeps its end open after the library has closed, so a disconnect that waited for
    // the peer's close would hang here.
    options.closeWhenLibraryCloses = false;
    StartRelay(options);
    ASSERT_EQ(ConnectLan(), 1);
    // Leaves only frames from the disconnect for the wait below, which looks for the log-out:
    // structure 55 with value 0, where a log-in has another value.
    panel_->ClearReceived();
    EXPECT_EQ(DisconnectCP(), 1);
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const panelsim::SimFrame& f) { return f.structure == 55 && f.value() == 0; }, 1s))
        << "the log-out went out first";
    EXPECT_TRUE(relay_->WaitForLinkClosed(5s));
    // Proves that the relay did hold its end; otherwise the test would pass without meeting its
    // case.
    EXPECT_EQ(relay_->HeldConnections(), 1u);
    EXPECT_EQ(ConnectLan(), 1) << "the next connection is not held up";
}

TEST_F(LanLink, ConnectsAtTheRealWaits) {
    // Undoes the short waits set by SetUp, so the dialogue runs once with its full pauses;
    // TearDown sets the same scale again.
    halvoranlink::SetLinkWaitScale(1);
    StartRelay();
    EXPECT_EQ(ConnectLan(), 1);
    EXPECT_EQ(LastError(), -1);
}

}  // namespace
}  // namespace linktest
