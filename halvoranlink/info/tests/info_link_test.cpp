// The information requests end to end: the library asks the simulated panel over a
// pseudo-terminal, the panel stores each answer in its STAT and sends it, and the export
// returns the formatted answer; a silent panel, no connection and limited access give 0, and
// the last error tells a request without an answer from one refused while another waits.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/info/tests/requestcalls.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/linefaults.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelinfo.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;

constexpr uint8_t kUntouched = 0xEE;
constexpr int kEnough = 5;  // seconds: far beyond a pseudo-terminal's round trip

struct InfoCase {
    const char* name;
    int offset;  // of the request in EVT_Keypad_Event (17)
    uint32_t mask;
    int (*call)(void* buffer, int size, int timeoutSeconds);
    int size;  // the buffer size passed
    std::vector<uint8_t> expected;  // what the buffer holds afterwards (the rest untouched)
    uint16_t answerOffset;  // of the frame into STAT that carries the answer
};
void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

std::vector<uint8_t> Text(const char* text) {
    return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
}

std::vector<uint8_t> RecordBytes(size_t count) {
    const std::array<uint8_t, 48> record = panelsim::SamplePanelInfoRecord();
    return std::vector<uint8_t>(record.begin(), record.begin() + count);
}

using infotest::Battery;
using infotest::Ethernet;
using infotest::FullInfo;
using infotest::Gsm;
using infotest::RfModule;

const InfoCase kRequests[] = {
    {"BatteryVoltage", 0, 0x2000, Battery, 64, Text("12.04 V"), 168},
    {"RFModuleVersion", 0, 0x4000, RfModule, 64, Text("ver. 2.5  868.30 MHz  38400 baud"), 176},
    {"GSMModuleInfo", 0, 0x8000, Gsm, 64, Text("RSSI:-71, Prov:Simnet, Stat:All OK"), 248},
    {"EthernetInfo", 0, 0x10000, Ethernet, 100,
     Text("IP  :192.168.1.100, Mask:255.255.255.0, Gatw:192.168.1.1, MAC :00-1A-2B-3C-4D-5E"),
     228},
    {"FullPanelInfo", 252, 0x100, FullInfo, 36, RecordBytes(36), 180},
};

class InfoLink : public testing::Test {
protected:
    void TearDown() override {
        SetMessagePumpFunction(nullptr);
        DisconnectCP();
        info_.reset();
        commands_.reset();
        panel_.reset();
        unsetenv("HALVORANLINK_SERIAL_PORTS");
    }

    void StartPanel(panelsim::SimulatorOptions options = {},
                    const panelsim::SimPanelInfo& info = panelsim::PanelInfo::DefaultInfo()) {
        panel_ = std::make_unique<panelsim::PanelSimulator>(options);
        commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
        info_ = std::make_unique<panelsim::PanelInfo>(*panel_, info);
        setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    }

    int Connect() { return ConnectToCP(LINK_SERIAL, 1, "", "1234", ""); }

    // Set-bits requests of keypad structure 17 at offset with mask that the panel received.
    size_t RequestsReceived(int offset, uint32_t mask) const {
        size_t n = 0;
        for (const panelsim::SimFrame& f : panel_->Received())
            if (f.structure == 17 && f.offset == offset && f.count == 0 && f.value() == mask)
                ++n;
        return n;
    }

    bool WaitForRequest(int offset, uint32_t mask) {
        return panel_->WaitForFrame(
            [&](const panelsim::SimFrame& f) {
                return f.structure == 17 && f.offset == offset && f.count == 0 &&
                       f.value() == mask;
            },
            5s);
    }

    std::unique_ptr<panelsim::PanelSimulator> panel_;
    std::unique_ptr<panelsim::PanelCommands> commands_;
    std::unique_ptr<panelsim::PanelInfo> info_;
};

class InfoRequests : public InfoLink, public testing::WithParamInterface<InfoCase> {
protected:
    // Calls the request with a buffer of kUntouched bytes larger than the size passed.
    int Call(int timeoutSeconds) {
        buffer_.assign(size_t(GetParam().size) + 16, kUntouched);
        return GetParam().call(buffer_.data(), GetParam().size, timeoutSeconds);
    }
    bool Untouched(size_t from = 0) const {
        for (size_t i = from; i < buffer_.size(); ++i)
            if (buffer_[i] != kUntouched)
                return false;
        return true;
    }
    std::vector<uint8_t> buffer_;
};

TEST_P(InfoRequests, PanelAnswerIsReturnedFormatted) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    panel_->ClearReceived();
    ASSERT_EQ(Call(kEnough), 1);
    const std::vector<uint8_t>& expected = GetParam().expected;
    EXPECT_EQ(std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + expected.size()), expected);
    EXPECT_TRUE(Untouched(expected.size())) << "written beyond the answer";
    EXPECT_EQ(RequestsReceived(GetParam().offset, GetParam().mask), 1u);
    EXPECT_EQ(GetErrorString(nullptr, 0), -1);
}

TEST_P(InfoRequests, SilentPanelGivesTheTimeOutAndLeavesTheBuffer) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    info_->SetAnswering(false);
    panel_->ClearReceived();
    EXPECT_EQ(Call(1), 0);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(RequestsReceived(GetParam().offset, GetParam().mask), 1u) << "the request was sent";
    char text[64] = "unchanged";
    EXPECT_EQ(GetErrorString(text, sizeof text), LINK_ERROR_NO_ANSWER);
    EXPECT_STREQ(text, "Control panel does not answer!");
}

// The answer's frame lost on the line: the request has no answer (the full information's ready
// event, which still comes, is none without its record), and the next request reads it.
TEST_P(InfoRequests, AnAnswerLostOnTheLineIsNoAnswerAndTheNextRequestHasIt) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(paneldata::kSTAT, GetParam().answerOffset));
    EXPECT_EQ(Call(1), 0);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(panel_->faults().FramesLost(), 1);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_NO_ANSWER);

    ASSERT_EQ(Call(kEnough), 1);
    const std::vector<uint8_t>& expected = GetParam().expected;
    EXPECT_EQ(std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + expected.size()), expected);
    EXPECT_EQ(RequestsReceived(GetParam().offset, GetParam().mask), 2u);
}

TEST_P(InfoRequests, ZeroTimeoutSendsAndReturnsAtOnce) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    info_->SetAnswering(false);
    panel_->ClearReceived();
    EXPECT_EQ(Call(0), 0);
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(WaitForRequest(GetParam().offset, GetParam().mask));
}

TEST_P(InfoRequests, NotConnectedSendsNothingAndReturnsZero) {
    StartPanel();
    EXPECT_EQ(Call(1), 0);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(RequestsReceived(GetParam().offset, GetParam().mask), 0u);
}

// Limited access is not looked at: the request goes out, but no answer is applied.
TEST_P(InfoRequests, LimitedAccessSendsButNoAnswerIsTaken) {
    panelsim::SimulatorOptions options;
    options.logInAnswer = panelsim::LogInAnswer::kLimitedAccess;
    StartPanel(options);
    ASSERT_EQ(Connect(), 2);
    panel_->ClearReceived();
    EXPECT_EQ(Call(1), 0);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(RequestsReceived(GetParam().offset, GetParam().mask), 1u);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_NO_ANSWER);
}

INSTANTIATE_TEST_SUITE_P(Table, InfoRequests, testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoLink, TextsAreCutToTheBufferAndTerminated) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    const struct {
        int size;
        const char* text;
    } cases[] = {{8, "12.04 V"}, {7, "12.04 "}, {5, "12.0"}, {1, ""}};
    for (const auto& c : cases) {
        std::vector<char> buffer(size_t(c.size) + 4, 'x');
        ASSERT_EQ(GetBatteryVoltage(buffer.data(), c.size, kEnough), 1) << "size " << c.size;
        EXPECT_STREQ(buffer.data(), c.text) << "size " << c.size;
        EXPECT_EQ(std::string(buffer.begin() + c.size, buffer.end()), "xxxx") << "size " << c.size;
    }
}

TEST_F(InfoLink, FullPanelInfoCopiesAtMostTheRecord) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    const struct {
        unsigned size;
        size_t copied;
    } cases[] = {{1, 1}, {36, 36}, {48, 48}, {100, 48}};
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(c.size + 4, kUntouched);
        ASSERT_EQ(GetFullPanelInfo(buffer.data(), c.size, kEnough), 1) << "size " << c.size;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.copied),
                  RecordBytes(c.copied))
            << "size " << c.size;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + c.copied, buffer.end()),
                  std::vector<uint8_t>(buffer.size() - c.copied, kUntouched))
            << "size " << c.size;
    }
}

TEST_F(InfoLink, BuffersThatCannotTakeAnAnswerAreRefusedUnsent) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    panel_->ClearReceived();
    char text[4] = "abc";
    EXPECT_EQ(GetBatteryVoltage(nullptr, 10, kEnough), 0);
    EXPECT_EQ(GetRFModuleVersion(text, 0, kEnough), 0);
    EXPECT_EQ(GetGSMModuleInfo(text, -3, kEnough), 0);
    EXPECT_EQ(GetEthernetInfo(nullptr, 0, kEnough), 0);
    EXPECT_EQ(GetFullPanelInfo(nullptr, 48, kEnough), 0);
    EXPECT_EQ(GetFullPanelInfo(text, 0, kEnough), 0);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(info_->Answered(), 0u);
}

TEST_F(InfoLink, GsmAnswerWithoutAProviderNameLeavesUnknown) {
    panelsim::SimPanelInfo info = panelsim::PanelInfo::DefaultInfo();
    info.gsmProvider.clear();
    info.gsmRssi = 17;
    info.gsmStatus = 10;
    StartPanel({}, info);
    ASSERT_EQ(Connect(), 1);
    char text[80];
    ASSERT_EQ(GetGSMModuleInfo(text, sizeof text, kEnough), 1);
    EXPECT_STREQ(text, "RSSI:17, Prov:-- Unknown --, Stat:RSSI Low");
}

TEST_F(InfoLink, EachRequestReadsItsOwnFreshAnswer) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    char text[64];
    ASSERT_EQ(GetBatteryVoltage(text, sizeof text, kEnough), 1);
    EXPECT_STREQ(text, "12.04 V");
    panelsim::SimPanelInfo info = panelsim::PanelInfo::DefaultInfo();
    info.batteryReading = 870;
    info_->SetInfo(info);
    ASSERT_EQ(GetBatteryVoltage(text, sizeof text, kEnough), 1);
    EXPECT_STREQ(text, "11.94 V");
}

// A panel slower than a request's wait: its answer to the battery request comes while the RF
// module request waits. That answer ends nothing but its own request's wait: the RF request
// waits on and returns the RF module's answer, not its cleared fields.
panelsim::PanelSimulator* slowPanel = nullptr;
int slowPumpCalls = 0;
void PumpOfASlowPanel() {
    namespace st = paneldata::stat;
    const int call = ++slowPumpCalls;
    if (call == 1)
        slowPanel->SendWord(st::kNo, st::Battery_Voltage_Answer, 4, 877);
    if (call == 3) {
        slowPanel->SendWord(st::kNo, st::RF_Module_Frequency_Answer, 4, 86830u | (1u << 31));
        slowPanel->SendWord(st::kNo, st::RF_Module_Version_Answer, 4, (2u << 16) | 5);
    }
}

TEST_F(InfoLink, AnEarlierRequestsLateAnswerDoesNotEndTheNextOnesWait) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    info_->SetAnswering(false);
    char text[64] = "";
    EXPECT_EQ(GetBatteryVoltage(text, sizeof text, 0), 0) << "its wait ended before the answer";
    slowPanel = panel_.get();
    slowPumpCalls = 0;
    SetMessagePumpFunction(PumpOfASlowPanel);
    ASSERT_EQ(GetRFModuleVersion(text, sizeof text, kEnough), 1);
    EXPECT_STREQ(text, "ver. 2.5  868.30 MHz  38400 baud");
    EXPECT_GE(slowPumpCalls, 3) << "ended before its own answer came";
}

// While a request waits the caller's messages are dispatched; a request started from one of
// them is refused at once, with an error that says so, so it cannot take the waiting
// request's answer flag.
int nestedResult = -1;
int nestedError = -1;
std::string nestedText;
int pumpCalls = 0;
void PumpThatAsksAgain() {
    if (++pumpCalls == 1) {
        char text[128] = "kept";
        nestedResult = GetBatteryVoltage(text, sizeof text, kEnough);
        nestedError = GetErrorString(text, sizeof text);
        nestedText = text;
    }
}

TEST_F(InfoLink, RequestFromAMessageDuringAWaitIsRefused) {
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    info_->SetAnswering(false);
    panel_->ClearReceived();
    nestedResult = -1;
    pumpCalls = 0;
    SetMessagePumpFunction(PumpThatAsksAgain);
    char text[64] = "";
    EXPECT_EQ(GetGSMModuleInfo(text, sizeof text, 1), 0);
    EXPECT_GE(pumpCalls, 2) << "the caller's messages were dispatched during the wait";
    EXPECT_EQ(nestedResult, 0);
    EXPECT_EQ(nestedError, LINK_ERROR_REQUEST_BUSY);
    EXPECT_EQ(nestedText, "Another request is waiting for the control panel's answer!");
    EXPECT_EQ(RequestsReceived(0, 0x2000), 0u) << "the nested request was sent";
    EXPECT_EQ(RequestsReceived(0, 0x8000), 1u);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_NO_ANSWER) << "the waiting request's own";
}

}  // namespace
