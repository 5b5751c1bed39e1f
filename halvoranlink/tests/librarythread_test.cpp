// The waiting exports inside the event callback, on the library's own threads: each refuses at
// once with its own error instead of holding up the thread its answer needs, a connect in
// progress on the caller's thread goes on undisturbed, and the exports that do not wait work
// there as anywhere.

#include <array>
#include <chrono>
#include <string>

#include "halvoranlink/linkerror.h"
#include "halvoranlink/tests/waitfixture.h"
#include "halvoranlink/transport/tests/linefixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace linktest {
namespace {

using panelsim::SimFrame;

constexpr auto kAtOnce = 1000ms;  // each call below would wait 3 s or more

struct Inputs {
    std::vector<uint8_t> image;
    std::string firmware;
};

struct WaitingCall {
    const char* name;
    int (*call)(const Inputs&);
    int refused;                             // its result when refused
    bool (*wouldSend)(const SimFrame&);      // a frame the call sends when it runs
};
void PrintTo(const WaitingCall& c, std::ostream* out) { *out << c.name; }

std::array<char, 64> text;
std::array<uint8_t, 48> record;
std::array<uint8_t, paneldata::kCfgSize> zeroImage;

bool IsKeypadRequest(const SimFrame& f) { return f.structure == 17 && f.count == 0; }
bool IsLogInOrOut(const SimFrame& f) { return f.structure == 55; }
bool IsPendantList(const SimFrame& f) {
    return f.structure == paneldata::kSTAT && f.offset == paneldata::stat::PendantIDsList;
}
std::array<uint8_t, 96> pendants;

const WaitingCall kWaitingCalls[] = {
    {"GetBatteryVoltage", [](const Inputs&) { return GetBatteryVoltage(text.data(), 16, 3); }, 0,
     IsKeypadRequest},
    {"GetRFModuleVersion", [](const Inputs&) { return GetRFModuleVersion(text.data(), 64, 3); },
     0, IsKeypadRequest},
    {"GetGSMModuleInfo", [](const Inputs&) { return GetGSMModuleInfo(text.data(), 64, 3); }, 0,
     IsKeypadRequest},
    {"GetEthernetInfo", [](const Inputs&) { return GetEthernetInfo(text.data(), 64, 3); }, 0,
     IsKeypadRequest},
    {"GetFullPanelInfo", [](const Inputs&) { return GetFullPanelInfo(record.data(), 48, 3); }, 0,
     IsKeypadRequest},
    {"SetConfiguration", [](const Inputs& in) { return SetConfiguration(in.image.data()); }, 0,
     IsImageFrame},
    {"SetPendantIDsList", [](const Inputs&) { return SetPendantIDsList(pendants.data()); }, 0,
     IsPendantList},
    {"ConnectToCP", [](const Inputs&) { return ConnectToCP(LINK_SERIAL, 1, "", "1234", ""); }, 0,
     IsLogInOrOut},
    {"UpgradeRFModule",
     [](const Inputs& in) { return UpgradeRFModule(in.firmware.c_str(), 0, nullptr); }, 3,
     IsUploadPart},
};

class WaitingExportInCallback : public WaitLinkTest,
                                public testing::WithParamInterface<WaitingCall> {};

TEST_P(WaitingExportInCallback, RefusesAtOnceWithItsOwnErrorAndTheLinkGoesOn) {
    StartFullPanel();
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    const Inputs inputs{Image(), RfFirmware()};
    panel_->ClearReceived();
    events_.Clear();
    CallInCallback::Arm(PANEL_EVENT_STATE_CHANGED, [&] { return GetParam().call(inputs); });
    ASSERT_TRUE(SendMarker());
    const std::optional<CallOutcome> outcome = CallInCallback::WaitOutcome(30s);
    ASSERT_TRUE(outcome.has_value()) << "the call returned";
    EXPECT_TRUE(outcome->onReceiveThread);
    EXPECT_EQ(outcome->result, GetParam().refused);
    EXPECT_EQ(outcome->error, LINK_ERROR_LIBRARY_THREAD);
    EXPECT_EQ(outcome->text, ErrorText(LINK_ERROR_LIBRARY_THREAD));
    EXPECT_LT(outcome->took, kAtOnce);

    for (const SimFrame& f : panel_->Received())
        EXPECT_FALSE(GetParam().wouldSend(f)) << "sent structure " << int(f.structure);
    EXPECT_TRUE(panel_->LoggedIn());
    char answer[32];
    EXPECT_EQ(GetBatteryVoltage(answer, sizeof answer, 5), 1) << "the link goes on";
    for (unsigned type : events_.Types())
        EXPECT_NE(type, unsigned(PANEL_EVENT_CONNECTION_LOST));
}

INSTANTIATE_TEST_SUITE_P(Exports, WaitingExportInCallback, testing::ValuesIn(kWaitingCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock thread reports a configuration request that ran out unanswered; a waiting export
// called there refuses too. Over the modem, whose answer wait of 120 s the line fixture scales
// down to 2.4 s.
class ClockThreadCallback : public LineTest {};

TEST_F(ClockThreadCallback, AWaitingExportRefusesAtOnce) {
    panelsim::SimulatorOptions options;
    options.answerConfigurationRequests = false;
    StartModem({}, options);
    commands_->SetCodes("5555", "1234");
    ASSERT_EQ(ConnectModem(), 1);
    SetCallbackFunction(&CallInCallback::Callback);
    CallInCallback::Arm(PANEL_EVENT_CONFIG_REJECTED,
                        [] { return GetBatteryVoltage(text.data(), 16, 3); });
    ASSERT_EQ(EnterConfigMode("5555", "1234"), 1);
    const std::optional<CallOutcome> outcome = CallInCallback::WaitOutcome(30s);
    ASSERT_TRUE(outcome.has_value()) << "the call returned";
    EXPECT_TRUE(outcome->onClockThread);
    EXPECT_EQ(outcome->result, 0);
    EXPECT_EQ(outcome->error, LINK_ERROR_LIBRARY_THREAD);
    EXPECT_LT(outcome->took, kAtOnce);
    EXPECT_FALSE(panel_->WaitForFrame(
        [](const SimFrame& f) { return f.structure == 17 && f.offset == 0 && f.value() == 0x2000; },
        0ms))
        << "the battery was asked";
}

// Inside the callback while the caller's thread connects: the connect waits for the
// configuration and states that this thread receives, and holds the connection lock.
struct CallDuringConnect {
    const char* name;
    int (*call)();
};
void PrintTo(const CallDuringConnect& c, std::ostream* out) { *out << c.name; }

const CallDuringConnect kCallsDuringConnect[] = {
    {"GetBatteryVoltage15s", [] { return GetBatteryVoltage(text.data(), 16, 15); }},
    {"ConnectToCP", [] { return ConnectToCP(LINK_SERIAL, 1, "", "1234", ""); }},
    {"SetConfiguration", [] { return SetConfiguration(zeroImage.data()); }},
};

class CallbackDuringConnect : public WaitLinkTest,
                              public testing::WithParamInterface<CallDuringConnect> {};

TEST_P(CallbackDuringConnect, TheConnectIsNotDisturbed) {
    StartFullPanel();
    CallInCallback::Arm(PANEL_EVENT_STATE_CHANGED, GetParam().call);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Connect(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "within the connect's own wait";
    const std::optional<CallOutcome> outcome = CallInCallback::WaitOutcome(30s);
    ASSERT_TRUE(outcome.has_value()) << "the call was made during the connect";
    EXPECT_EQ(outcome->result, 0);
    EXPECT_EQ(outcome->error, LINK_ERROR_LIBRARY_THREAD);
    EXPECT_LT(outcome->took, kAtOnce);
    char answer[32];
    EXPECT_EQ(GetBatteryVoltage(answer, sizeof answer, 5), 1);
}

INSTANTIATE_TEST_SUITE_P(Exports, CallbackDuringConnect, testing::ValuesIn(kCallsDuringConnect),
                         [](const auto& info) { return std::string(info.param.name); });

// The exports that do not wait work inside the callback: a command reaches the panel, a getter
// reads the mirror.
TEST_F(WaitLinkTest, ExportsThatDoNotWaitWorkInsideTheCallback) {
    StartFullPanel();
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    const int area = GetAreaState(0);
    panel_->ClearReceived();
    CallInCallback::Arm(PANEL_EVENT_STATE_CHANGED, [] {
        ToggleChime();
        return GetAreaState(0);
    });
    ASSERT_TRUE(SendMarker());
    const std::optional<CallOutcome> outcome = CallInCallback::WaitOutcome(5s);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result, area);
    EXPECT_LT(outcome->took, kAtOnce);
    namespace ek = paneldata::evt_keypad;
    EXPECT_TRUE(panel_->WaitForFrame(
        [](const SimFrame& f) {
            return f.structure == ek::kNo && f.offset == ek::Chime_Request_Event &&
                   (f.value() & (1u << ek::Chime_Request_Event_Bit));
        },
        5s))
        << "the chime request";
}

}  // namespace
}  // namespace linktest
