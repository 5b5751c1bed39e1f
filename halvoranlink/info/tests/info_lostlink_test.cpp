// The information requests without a link, and with the link gone while they wait, over the
// serial line and over the modem: each returns 0 at once with its error (199 before, 208 with
// the loss's cause during the wait) and leaves the buffer as it was; an answered request is
// unchanged.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "halvoranlink/info/tests/requestcalls.h"
#include "halvoranlink/transport/tests/linefixture.h"
#include "testing/panelsim/panelinfo.h"

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;

// Fills a buffer before a call, so that even the lone terminator of an empty text would show as a
// change.
constexpr uint8_t kUntouched = 0xEE;
// Must stay well above kAtOnce: a request that sat out its wait would take 5 s and so fail the 1 s
// bound that the tests put on an early return.
constexpr int kLongWait = 5;  // seconds: a request that does not end early waits this long
constexpr auto kAtOnce = 1s;

struct RequestCase {
    const char* name;
    int offset;  // of the request in EVT_Keypad_Event (17)
    uint32_t mask;
    int (*call)(void* buffer, int size, int timeoutSeconds);
};
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

using infotest::Battery;
using infotest::Ethernet;
using infotest::FullInfo;
using infotest::Gsm;
using infotest::RfModule;

const RequestCase kRequests[] = {
    {"BatteryVoltage", 0, 0x2000, Battery},   {"RFModuleVersion", 0, 0x4000, RfModule},
    {"GSMModuleInfo", 0, 0x8000, Gsm},        {"EthernetInfo", 0, 0x10000, Ethernet},
    {"FullPanelInfo", 252, 0x100, FullInfo},
};

// The serial line, whose link goes by a hang-up, and the modem, whose link goes with its
// carrier.
struct LineCase {
    // Becomes part of a generated test name, so it may hold only letters, digits and underscores.
    const char* name;
    bool modem;
    // Goes unescaped into a larger regular expression, so any metacharacter here counts as one;
    // the serial pattern uses that to accept whichever pseudo-terminal number the run was given.
    const char* cause;  // a pattern of the loss's cause, in brackets after its text
};
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

const LineCase kLines[] = {{"Serial", false, "/dev/pts/[0-9]+: hung up"},
                           {"Modem", true, "NO CARRIER"}};

class InfoLineTest : public LineTest {
protected:
    // info_ was built on *panel_, so it is destroyed before the base class takes down what it set
    // up.
    void TearDown() override {
        info_.reset();
        LineTest::TearDown();
    }

    // The buffer is 16 bytes longer than the 64 passed, so Untouched() also notices a write past
    // the given size. The simulated panel's Ethernet text is longer than 64 bytes and gets cut
    // here, which still counts as an answer.
    int Call(const RequestCase& request, int timeoutSeconds) {
        buffer_.assign(80, kUntouched);
        return request.call(buffer_.data(), 64, timeoutSeconds);
    }
    bool Untouched() const { return buffer_ == std::vector<uint8_t>(80, kUntouched); }

    std::string ErrorText() {
        std::string text;
        LastError(&text);
        return text;
    }

    // A panel that answers the information requests, connected over the line.
    void ConnectOver(const LineCase& line) {
        // The order matters: the start call creates panel_, the PanelInfo attaches to it, and the
        // connection comes last, so the panel can answer from the first request on. The function
        // returns void because ASSERT_EQ needs that.
        if (line.modem)
            StartModem();
        else
            StartPanel();
        info_ = std::make_unique<panelsim::PanelInfo>(*panel_);
        ASSERT_EQ(line.modem ? ConnectModem() : Connect(), 1);
    }

    // Offset and mask are both needed to know a request: four of the five share offset 0 and
    // differ only in their bit. Returns false if no such frame came within 5 s.
    bool WaitForRequest(const RequestCase& request) {
        return panel_->WaitForFrame(
            [&](const panelsim::SimFrame& f) {
                return f.structure == 17 && f.offset == request.offset && f.count == 0 &&
                       f.value() == request.mask;
            },
            5s);
    }

    std::unique_ptr<panelsim::PanelInfo> info_;
    std::vector<uint8_t> buffer_;
};

class InfoWithoutLink : public InfoLineTest, public testing::WithParamInterface<RequestCase> {};

// Nothing is started or connected here, so the result can come only from the missing link. The
// error is read twice, first as a number and then as a text, so reading it must not clear it.
TEST_P(InfoWithoutLink, ReturnsAtOnceWithTheSendError) {
    const auto start = Clock::now();
    EXPECT_EQ(Call(GetParam(), kLongWait), 0);
    EXPECT_LT(Clock::now() - start, kAtOnce);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(LastError(), LINK_ERROR_SEND);
    EXPECT_EQ(ErrorText(), "Communication error: cannot send!");
}

INSTANTIATE_TEST_SUITE_P(Table, InfoWithoutLink, testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

class InfoOverALine : public InfoLineTest,
                      public testing::WithParamInterface<std::tuple<RequestCase, LineCase>> {
protected:
    // The parameter is a pair built by Combine, so each test runs for one of the 5 requests over
    // one of the 2 lines, 10 runs in all.
    const RequestCase& Request() const { return std::get<0>(GetParam()); }
    const LineCase& Over() const { return std::get<1>(GetParam()); }
    void CutLink() {
        if (Over().modem)
            modem_->DropCarrier();
        else
            panel_->Hangup();
    }
};

TEST_P(InfoOverALine, LinkLostDuringTheWaitEndsItAtOnce) {
    ConnectOver(Over());
    // With the panel silent no answer can end the wait, which leaves the cut link as the one thing
    // that can end it before the 5 s are over.
    info_->SetAnswering(false);
    std::atomic<bool> cut{false};
    Clock::time_point cutAt;
    // Call() blocks this thread, so the cut has to come from another one. That thread first waits
    // until the panel has received the request, which puts the loss inside the wait and not before
    // the send.
    std::thread cutter([&] {
        if (!WaitForRequest(Request()))
            return;
        // Taken before the cut, so the measured time includes the cut itself and the library's
        // noticing it.
        cutAt = Clock::now();
        CutLink();
        cut = true;
    });
    const int result = Call(Request(), kLongWait);
    const auto returned = Clock::now();
    // cutAt is a plain variable written by the other thread; joining first is what makes the reads
    // below well defined.
    cutter.join();
    // If the request never reached the panel, cutAt was never set and the time check below would
    // mean nothing, so the test stops here.
    ASSERT_TRUE(cut.load()) << "the panel received the request";
    EXPECT_EQ(result, 0);
    EXPECT_LT(returned - cutAt, kAtOnce);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(LastError(), LINK_ERROR_LINK_LOST);
    const std::string text = ErrorText();
    // regex_match needs the whole text to fit, so nothing may follow the closing bracket. Over the
    // modem the text has to be "Connection to control panel was lost! (NO CARRIER)".
    EXPECT_TRUE(std::regex_match(text, std::regex(std::string("Connection to control panel was "
                                                              "lost! \\(") +
                                                  Over().cause + "\\)")))
        << text;
}

INSTANTIATE_TEST_SUITE_P(Table, InfoOverALine,
                         testing::Combine(testing::ValuesIn(kRequests), testing::ValuesIn(kLines)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class InfoOnALine : public InfoLineTest, public testing::WithParamInterface<LineCase> {};

// The five requests run one after another on a single connection, so each must also leave the link
// and the last error fit for the next.
TEST_P(InfoOnALine, AnsweredRequestsAreUnchanged) {
    ConnectOver(GetParam());
    for (const RequestCase& request : kRequests) {
        SCOPED_TRACE(request.name);
        EXPECT_EQ(Call(request, kLongWait), 1);
        EXPECT_FALSE(Untouched());
        EXPECT_EQ(LastError(), LINK_ERROR_NONE);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, InfoOnALine, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
