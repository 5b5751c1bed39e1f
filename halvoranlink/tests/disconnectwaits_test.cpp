// DisconnectCP ends every wait at once, with its own error: the waits of the information
// requests, of a configuration's acknowledgement, of a device list's echo, of an upload's part
// and of a connect, whether
// the disconnect comes from the event callback or from another thread of the caller. The
// caller's message pump runs on the caller's thread only.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "halvoranlink/linktimers.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/tests/waitfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace linktest {
namespace {

using panelsim::SimFrame;
using Clock = std::chrono::steady_clock;

enum class Wait {
    kFullPanelInfo,
    kBatteryVoltage,
    kConfiguration,
    kDeviceList,
    kUpload,
    kStates,
    kLogIn
};
enum class From { kCallback, kOtherThread };

struct WaitCase {
    Wait wait;
    const char* name;
    std::chrono::seconds full;                // how long the call would wait
    int ended;                                // its result when the disconnect ends it
    bool (*began)(const SimFrame&);           // the frame after which it waits
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(From from, std::ostream* out) {
    *out << (from == From::kCallback ? "from the callback" : "from a thread");
}

// The caller's pump, which dispatches the caller's own messages: it must run on no thread of the
// library, also not while a disconnect from the callback pauses there.
std::atomic<int> pumpCalls{0};
std::atomic<bool> pumpedOnLibraryThread{false};
void CallersPump() {
    ++pumpCalls;
    if (halvoranlink::OnReceiveThread() || halvoranlink::OnClockThread())
        pumpedOnLibraryThread = true;
}

bool IsFullInfoRequest(const SimFrame& f) { return f.structure == 17 && f.offset == 252; }
bool IsPendantList(const SimFrame& f) {
    return f.structure == paneldata::kSTAT && f.offset == paneldata::stat::PendantIDsList;
}
bool IsBatteryRequest(const SimFrame& f) {
    return f.structure == 17 && f.offset == 0 && f.count == 0 && f.value() == 0x2000;
}

const WaitCase kWaits[] = {
    {Wait::kFullPanelInfo, "FullPanelInfo", 10s, 0, IsFullInfoRequest},
    {Wait::kBatteryVoltage, "BatteryVoltage", 10s, 0, IsBatteryRequest},
    {Wait::kConfiguration, "SetConfiguration", 10s, 0, IsImageFrame},
    {Wait::kDeviceList, "SetPendantIDsList", 10s, 0, IsPendantList},
    {Wait::kUpload, "UploadPart", 20s, 3, IsUploadPart},
    {Wait::kStates, "ConnectStates", 10s, 0, panelsim::IsRegistration},
    {Wait::kLogIn, "ConnectLogIn", 10s, 0, IsLogInFrame},
};

class DisconnectDuringWait : public WaitLinkTest,
                             public testing::WithParamInterface<std::tuple<WaitCase, From>> {
protected:
    const WaitCase& Case() const { return std::get<0>(GetParam()); }
    bool ConnectsItself() const { return Case().wait == Wait::kStates || Case().wait == Wait::kLogIn; }

    void StartWaitingPanel() {
        panelsim::SimulatorOptions options;
        if (Case().wait == Wait::kConfiguration)
            options.acknowledgeConfiguration = false;
        if (Case().wait == Wait::kStates)
            options.configMoment = panelsim::ConfigMoment::kNever;
        if (Case().wait == Wait::kLogIn)
            options.logInAnswer = panelsim::LogInAnswer::kSilent;
        StartFullPanel(options);
        info_->SetAnswering(false);
        upgrade_->SetPartAnswer(panelsim::UploadAnswer::kSilent, 0);
    }

    int Call() {
        char text[32];
        uint8_t record[48];
        switch (Case().wait) {
            case Wait::kFullPanelInfo:
                return GetFullPanelInfo(record, sizeof record, int(Case().full.count()));
            case Wait::kBatteryVoltage:
                return GetBatteryVoltage(text, sizeof text, int(Case().full.count()));
            case Wait::kConfiguration:
                return SetConfiguration(image_.data());
            case Wait::kDeviceList: {
                const std::vector<uint8_t> pendants(96, 0x21);
                return SetPendantIDsList(pendants.data());
            }
            case Wait::kUpload:
                return UpgradeRFModule(firmware_.c_str(), 0, nullptr);
            default:
                return Connect();
        }
    }

    // Once the call waits, disconnects the way the case says; the disconnect's result.
    void DisconnectWhenWaiting() {
        if (!panel_->WaitForFrame(Case().began, 10s))
            return;
        disconnectedAt_ = Clock::now();
        if (std::get<1>(GetParam()) == From::kOtherThread) {
            disconnectResult_ = DisconnectCP();
            return;
        }
        CallInCallback::Arm(PANEL_EVENT_STATE_CHANGED, [] { return DisconnectCP(); });
        SendMarker();
        if (const std::optional<CallOutcome> outcome = CallInCallback::WaitOutcome(10s))
            disconnectResult_ = outcome->result;
    }

    std::vector<uint8_t> image_;
    std::string firmware_;
    std::atomic<int> disconnectResult_{-1};
    Clock::time_point disconnectedAt_;
};

TEST_P(DisconnectDuringWait, EndsItAtOnceWithTheDisconnectsError) {
    StartWaitingPanel();
    if (!ConnectsItself()) {
        ASSERT_EQ(Connect(), 1);
        ASSERT_TRUE(WaitForDeviceLists());
        image_ = Image();
        firmware_ = RfFirmware();
    }
    if (Case().wait == Wait::kDeviceList) {
        // The panel's echo never comes.
        panel_->faults().LoseToLibrary(
            panelsim::WireFrameOf(paneldata::kSTAT, uint16_t(paneldata::stat::PendantIDsList)),
            1000);
    }
    panel_->ClearReceived();
    pumpCalls = 0;
    pumpedOnLibraryThread = false;
    SetMessagePumpFunction(CallersPump);
    std::thread disconnecter([this] { DisconnectWhenWaiting(); });
    const int result = Call();
    const Clock::time_point end = Clock::now();
    disconnecter.join();
    ASSERT_EQ(disconnectResult_.load(), 1) << "the disconnect came while the call waited";

    EXPECT_EQ(result, Case().ended);
    std::string text;
    EXPECT_EQ(LastError(&text), LINK_ERROR_DISCONNECTED);
    EXPECT_EQ(text, ErrorText(LINK_ERROR_DISCONNECTED));
    const auto bound = std::min<Clock::duration>(3s, Case().full - 1s);
    EXPECT_LT(end - disconnectedAt_, bound) << "the wait went on after the disconnect";
    EXPECT_GT(pumpCalls.load(), 0) << "the wait dispatched the caller's messages";
    EXPECT_FALSE(pumpedOnLibraryThread.load());
    EXPECT_TRUE(Eventually([&] { return !panel_->LoggedIn(); })) << "logged out";
    panel_->SetOptions({});
    EXPECT_EQ(Connect(), 1) << "and the next connect connects";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, DisconnectDuringWait,
    testing::Combine(testing::ValuesIn(kWaits), testing::Values(From::kCallback, From::kOtherThread)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == From::kCallback ? "_FromTheCallback" : "_FromAThread");
    });

}  // namespace
}  // namespace linktest
