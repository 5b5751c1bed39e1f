// Configuration mode, the configuration image and the device lists end to end against the
// simulated panel.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/devicelistcases.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/delayproxy.h"
#include "testing/panelsim/relayserver.h"

namespace commandtest {
namespace {

namespace cf = paneldata::cfg;

constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";

bool IsConfigRequest(const panelsim::SimFrame& f) {
    return f.structure == 27 && f.offset == 0 && f.count == 0 && (f.value() & 0x8);
}

class ConfigLink : public PanelLink {
protected:
    void Start() {
        StartPanel();
        commands_->SetCodes(kInstaller, kUser);
    }
};

TEST_F(ConfigLink, PanelGrantsConfigurationModeAndItEnds) {
    Start();
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 1);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_ENABLED, 1, 5s));
    EXPECT_TRUE(recorder_.OfType(PANEL_EVENT_CONFIG_REJECTED).empty());
    // Already in configuration mode: nothing more is keyed in.
    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 0);
    ExitConfigMode();
    panelsim::SimFrame exit;
    ASSERT_TRUE(WaitForFrameAt(17, 172, 5s, &exit));
    EXPECT_EQ(exit.value(), 0x100u);
}

TEST_F(ConfigLink, PanelRefusesConfigurationMode) {
    Start();
    commands_->SetGrantConfiguration(false);
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 1);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_REJECTED, 1, 5s));
    EXPECT_TRUE(recorder_.OfType(PANEL_EVENT_CONFIG_ENABLED).empty());
}

// The panel's answer, grant or refusal, ends keypad 8's wait for it: the codes can be keyed in
// again at once, without waiting for the keypad's own countdown to run out.
TEST_F(ConfigLink, CodesCanBeKeyedInAgainAtOnceAfterThePanelsAnswer) {
    Start();
    commands_->SetGrantConfiguration(false);
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 1);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_REJECTED, 1, 5s));

    commands_->SetGrantConfiguration(true);
    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 1) << "after the refusal";
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_ENABLED, 1, 5s));
    ExitConfigMode();
    ASSERT_TRUE(WaitForFrameAt(17, 172, 5s));

    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 1) << "after the grant and the exit";
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_ENABLED, 2, 5s));
}

// A panel that never answers the request: once the request's wait (the link's answer wait of
// 10 s) has run out, and not before, the request ends as refused, once, and the codes can be
// keyed in again; the next request reaches the panel. An answer that comes after the wait is
// still reported, and ends the next request's wait without a refusal.
TEST_F(ConfigLink, ARequestThePanelNeverAnswersEndsAsRefusedWhenItsWaitRunsOut) {
    panelsim::SimulatorOptions options;
    options.answerConfigurationRequests = false;
    StartPanel(options);
    commands_->SetCodes(kInstaller, kUser);
    ASSERT_EQ(Connect(), 1);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(EnterConfigMode(kInstaller, kUser), 1);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_REJECTED, 1, 15s));
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 9500ms) << "the answer wait of 10 s";
    EXPECT_TRUE(recorder_.OfType(PANEL_EVENT_CONFIG_ENABLED).empty());

    panel_->ClearReceived();
    ASSERT_EQ(EnterConfigMode(kInstaller, kUser), 1) << "keyed in again";
    ASSERT_TRUE(panel_->WaitForFrame(IsConfigRequest, 5s)) << "the second request";

    // The panel grants late, after the first wait: the grant is reported as it comes.
    namespace ep = paneldata::evt_panel;
    panel_->SendWord(ep::kNo, uint16_t(ep::Remote_Config_Enable_Event), panelsim::kSetBits,
                     1u << ep::Remote_Config_Enable_Event_Bit);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_ENABLED, 1, 5s));
    EXPECT_EQ(recorder_.OfType(PANEL_EVENT_CONFIG_REJECTED).size(), 1u);
}

// A panel reached through the relay over a slow network (a second each way, as a mobile
// network's round trip can be): its grant comes well after the keypad's own wait of a second,
// and is reported as the request's one answer.
TEST_F(ConfigLink, OverASlowNetworkThePanelsGrantIsTheRequestsOnlyAnswer) {
    Start();
    panelsim::RelayServer relay(*panel_);
    panelsim::DelayProxy slow(relay.port(), 1s);
    ASSERT_EQ(ConnectToCP(LINK_LAN, slow.port(), "127.0.0.1", "1234", "0011AABBCCDD"), 1);
    ASSERT_EQ(EnterConfigMode(kInstaller, kUser), 1);
    auto answers = [](const std::vector<ReportedEvent>& events) {
        std::vector<unsigned> found;
        for (const ReportedEvent& e : events)
            if (e.type == PANEL_EVENT_CONFIG_ENABLED || e.type == PANEL_EVENT_CONFIG_REJECTED)
                found.push_back(e.type);
        return found;
    };
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_CONFIG_ENABLED, 1, 8s));
    EXPECT_EQ(answers(recorder_.Events()), std::vector<unsigned>{PANEL_EVENT_CONFIG_ENABLED});
    EXPECT_EQ(EnterConfigMode(kInstaller, kUser), 0) << "keypad 8 is in configuration mode";
    DisconnectCP();
}

TEST_F(ConfigLink, WrongCodesNeverReachThePanel) {
    Start();
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(EnterConfigMode("9999", kUser), 0);
    EXPECT_EQ(EnterConfigMode(kInstaller, "4321"), 0);
    EXPECT_EQ(EnterConfigMode("", ""), 0);
    SetAreaDelinquencyAlarm(0);  // a mark behind everything sent before
    ASSERT_TRUE(WaitForFrameAt(1, 848));
    for (const panelsim::SimFrame& f : panel_->Received())
        EXPECT_FALSE(IsConfigRequest(f));
}

TEST_F(ConfigLink, ConfigurationRoundTripStoresTheChangedNameWithAValidCrc) {
    Start();
    ASSERT_EQ(Connect(), 1);
    std::vector<uint8_t> image(paneldata::kCfgSize);
    ASSERT_NE(GetConfiguration(image.data(), unsigned(image.size())), 0);
    const std::vector<uint8_t> before = panel_->model().ConfigurationWithCrc();
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 100, before.begin()));
    std::memset(image.data() + cf::zone_name, 0, 16);
    std::memcpy(image.data() + cf::zone_name, "Front door", 10);
    ASSERT_EQ(SetConfiguration(image.data()), 1);
    ASSERT_TRUE(Eventually([&] { return commands_->ConfigurationsStored() == 1; }));
    const std::vector<uint8_t> stored = panel_->model().Structure(0);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + cf::zone_name), "Front door");
    EXPECT_EQ(paneldata::Load32(stored.data() + cf::crc), paneldata::CalcCrc32(stored.data(), 10676));
    // The library keeps the new image as its own and reads it back.
    std::vector<uint8_t> again(paneldata::kCfgSize);
    GetConfiguration(again.data(), unsigned(again.size()));
    EXPECT_STREQ(reinterpret_cast<const char*>(again.data() + cf::zone_name), "Front door");
}

// The panel that does not confirm: the image goes out, again and again while the wait leaves
// room, the panel even stores it, but without its acknowledgement the installer must not be told
// it has the new configuration. It also acknowledges the temporarily disabled outputs that go
// just before the image: that earlier acknowledgement must not count for the image.
TEST_F(ConfigLink, AnImageThePanelDoesNotConfirmGivesZeroWithTheReason) {
    panelsim::SimulatorOptions options;
    options.acknowledgeConfiguration = false;
    StartPanel(options);
    ASSERT_EQ(Connect(), 1);
    const panelsim::PanelSimulator::FrameHook commands = panel_->frameHook();
    panel_->SetFrameHook([commands](panelsim::PanelSimulator& panel, const panelsim::SimFrame& f) {
        if (f.structure == 1 && f.offset == 944)
            panel.SendWord(55, 0, 4, 0);
        return commands(panel, f);
    });
    panel_->SendWord(1, 944, 4, 1u << 3);  // output 4 is disabled for now
    std::vector<uint8_t> image(paneldata::kCfgSize);
    ASSERT_TRUE(Eventually([&] {
        GetConfiguration(image.data(), unsigned(image.size()));
        return paneldata::Load32(image.data() + cf::Temporary_output_Disable) == 1u << 3;
    }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SetConfiguration(image.data()), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9500ms) << "the wait for the panel";
    EXPECT_TRUE(WaitForFrameAt(1, 944, 0s)) << "the outputs went first";
    const size_t sent = commands_->ConfigurationsStored();
    EXPECT_GE(sent, 2u) << "the image went out, and again";
    char text[128];
    EXPECT_EQ(GetErrorString(text, sizeof text), LINK_ERROR_CONFIG_NOT_CONFIRMED);
    EXPECT_STREQ(text, "Control panel did not confirm the configuration!");
    // The link goes on: a confirmed image after it gives 1.
    panel_->SetOptions({});
    EXPECT_EQ(SetConfiguration(image.data()), 1);
    EXPECT_EQ(commands_->ConfigurationsStored(), sent + 1);
}

// The panel vanishes while the image is still on its way (the line takes it at 115200 baud):
// the send fails, with the reason of the link, long before the panel's time to confirm.
TEST_F(ConfigLink, ALinkLostMidImageGivesZero) {
    panelsim::SimulatorOptions options;
    options.receiveBaud = 115200;  // the image takes about 0.9 s on the line
    StartPanel(options);
    ASSERT_EQ(Connect(), 1);
    std::vector<uint8_t> image(paneldata::kCfgSize);
    GetConfiguration(image.data(), unsigned(image.size()));
    std::thread vanish([this] {
        // Behind the 200 ms pause before the image, about half of it on the line.
        std::this_thread::sleep_for(650ms);
        panel_->Hangup();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SetConfiguration(image.data()), 0);
    // The lost link ended the wait, long before the panel's time to confirm ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    vanish.join();
    EXPECT_EQ(commands_->ConfigurationsStored(), 0u);
    char text[128];
    const int error = GetErrorString(text, sizeof text);
    EXPECT_TRUE(error == LINK_ERROR_SEND || error == LINK_ERROR_LINK_LOST) << error << " " << text;
    // The loss's error keeps its cause.
    if (error == LINK_ERROR_LINK_LOST) {
        EXPECT_STRNE(text, "Connection to control panel was lost!");
    }
}

// A network restart ends the connection whether the panel confirmed the image or not; the
// result says which.
struct RestartCase {
    const char* name;
    bool acknowledge;
    int result;
    int error;
};
void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class NetworkRestartLink : public PanelLink, public testing::WithParamInterface<RestartCase> {};

TEST_P(NetworkRestartLink, TheSendEndsTheConnection) {
    const RestartCase& c = GetParam();
    panelsim::SimulatorOptions options;
    options.acknowledgeConfiguration = c.acknowledge;
    StartPanel(options);
    ASSERT_EQ(Connect(), 1);
    SetRestartNetworkAfterConfig();
    ASSERT_TRUE(panel_->WaitForFrame(
        [](const auto& f) { return f.structure == 1 && f.offset == 2868 && f.value() == 0x40; }, 5s));
    std::vector<uint8_t> image(paneldata::kCfgSize);
    GetConfiguration(image.data(), unsigned(image.size()));
    EXPECT_EQ(SetConfiguration(image.data()), c.result);
    // Not confirmed, the image went again while the wait left room.
    if (c.acknowledge)
        EXPECT_EQ(commands_->ConfigurationsStored(), 1u);
    else
        EXPECT_GE(commands_->ConfigurationsStored(), 2u);
    EXPECT_EQ(GetErrorString(nullptr, 0), c.error);
    EXPECT_EQ(DisconnectCP(), 0) << "already disconnected";
    EXPECT_TRUE(Eventually([&] { return !panel_->LoggedIn(); })) << "the panel saw the log-out";
}

const RestartCase kRestartCases[] = {
    {"Confirmed", true, 1, LINK_ERROR_NONE},
    {"NotConfirmed", false, 0, LINK_ERROR_CONFIG_NOT_CONFIRMED},
};
INSTANTIATE_TEST_SUITE_P(Table, NetworkRestartLink, testing::ValuesIn(kRestartCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DeviceListLink : public PanelLink, public testing::WithParamInterface<ListCase> {};

TEST_P(DeviceListLink, ListGoesToThePanelAndComesBack) {
    const ListCase& c = GetParam();
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    std::vector<uint8_t> list(c.size);
    for (size_t i = 0; i < c.size; ++i)
        list[i] = uint8_t(0x30 + i);
    ASSERT_EQ(c.set(list.data()), 1);
    panelsim::SimFrame frame;
    ASSERT_TRUE(WaitForFrameAt(1, c.offset, 5s, &frame));
    EXPECT_EQ(frame.count, c.size);
    EXPECT_TRUE(Eventually([&] {
        const std::vector<uint8_t> stat = panel_->model().Structure(1);
        return std::equal(list.begin(), list.end(), stat.begin() + c.offset);
    }));

    // The panel's own change of the list reaches the getter.
    std::vector<uint8_t> changed(c.size);
    for (size_t i = 0; i < c.size; ++i)
        changed[i] = uint8_t(0xC0 ^ i);
    panel_->SendFrame({1, c.offset, uint16_t(c.size), changed});
    EXPECT_TRUE(Eventually([&] {
        std::vector<uint8_t> back(c.size + 8, 0x11);
        c.get(back.data(), int(back.size()));
        return std::equal(changed.begin(), changed.end(), back.begin()) && back[c.size] == 0x11;
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceListLink, testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace commandtest
