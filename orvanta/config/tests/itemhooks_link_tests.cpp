// The item hooks that reach the panel, end to end: the program's real link library connected
// to the panel simulator over a pseudo-terminal, the hooks taken from the items' attributes and
// called as the editor calls them after storing an edit.

#include <gtest/gtest.h>

#include <QTimer>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/infogetters.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"
#include "orvanta/tests/heldframes.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelinfo.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;
namespace cfg = paneldata::cfg;
namespace st = paneldata::stat;

constexpr auto kFrameWait = 5s;

bool IsSetBits(const panelsim::SimFrame& f, uint8_t structure, uint16_t offset, uint32_t mask) {
    return f.structure == structure && f.offset == offset && f.count == panelsim::kSetBits &&
           f.value() == mask;
}

class HookLink : public EditorLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorLinkTest::SetUp());
        info = std::make_unique<panelsim::PanelInfo>(*panel);
    }
    void TearDown() override {
        info.reset();
        EditorLinkTest::TearDown();
    }

    // Calls the hook the item names under the key, as the editor does after storing it.
    int Edit(int number, int kind, uint32_t key, int argument) {
        CurrentConfigItem = FindItem(number, kind);
        const ConfigItemHook hook = GetItemHook(CurrentConfigItem, key);
        EXPECT_NE(hook, nullptr) << "item " << number;
        return hook ? hook(argument) : -1;
    }
    size_t Received(uint8_t structure, uint16_t offset, uint32_t mask) const {
        size_t n = 0;
        for (const panelsim::SimFrame& f : panel->Received())
            n += IsSetBits(f, structure, offset, mask);
        return n;
    }
    bool WaitForSetBits(uint8_t structure, uint16_t offset, uint32_t mask) {
        return panel->WaitForFrame(
            [&](const panelsim::SimFrame& f) { return IsSetBits(f, structure, offset, mask); },
            kFrameWait);
    }
    static bool ProgramFlag(int bit) { return paneldata::TestBit(paneldata::kSTAT, 2868, bit); }

    // The CAN-bus edit: its BUS_BSTAT request ends a series, as frames arrive in order.
    void EditCanBusAndWait() {
        Edit(261, kItemOption, CFG_ATTR_HOOK, 0);
        ASSERT_TRUE(WaitForSetBits(paneldata::kBUS_BSTAT, 0, 1u << 3));
    }

    std::unique_ptr<panelsim::PanelInfo> info;
};

constexpr uint32_t kRestartNetwork = 1u << st::Restart_Network_Bit;
constexpr uint32_t kUpdateIp = 1u << st::Update_IP_Address_Bit;

TEST_F(HookLink, TwoNetworkEditsAndTwoIpEditsAskThePanelOnceEach) {
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(Edit(204, kItemBits, CFG_ATTR_AFTER_STORE, 1), 1);  // stay on-line after alarm
    EXPECT_EQ(Edit(245, kItemOption, CFG_ATTR_HOOK, 0), 1);       // PSTN enabled
    EXPECT_TRUE(ProgramFlag(st::Restart_Network_Bit));
    Edit(202, kItemAddress, CFG_ATTR_AFTER_STORE, 1);  // a channel's address
    Edit(193, kItemChoice, CFG_ATTR_AFTER_STORE, 1);   // a channel made TCP/IP
    EXPECT_TRUE(ProgramFlag(st::Update_IP_Address_Bit));
    EditCanBusAndWait();
    EXPECT_EQ(Received(paneldata::kSTAT, 2868, kRestartNetwork), 1u);
    EXPECT_EQ(Received(paneldata::kSTAT, 2868, kUpdateIp), 1u);
    EXPECT_EQ(Received(paneldata::kBUS_BSTAT, 0, 1u << 3), 1u);
    EXPECT_EQ(panel->model().ReadU32(paneldata::kSTAT, 2868) & (kRestartNetwork | kUpdateIp),
              kRestartNetwork | kUpdateIp);
}

TEST_F(HookLink, TheCanBusEditTellsThePanelWhetherEnabledOrNot) {
    ASSERT_EQ(Connect(), 1);
    uint8_t* options = paneldata::CurrentCfg + cfg::CAN_bus_Enabled;
    paneldata::Store32(options, paneldata::Load32(options) | 1u << cfg::CAN_bus_Enabled_Bit);
    EditCanBusAndWait();
    paneldata::Store32(options, paneldata::Load32(options) & ~(1u << cfg::CAN_bus_Enabled_Bit));
    panel->ClearReceived();
    EditCanBusAndWait();
}

TEST_F(HookLink, ADelinquencyDelayOfZeroSendsNothingAndThirtySetsTheAreasAlarm) {
    ASSERT_EQ(Connect(), 1);
    paneldata::Store32(paneldata::CurrentCfg + cfg::delinquency_delay + 4 * 2, 0);
    EXPECT_EQ(Edit(76, kItemDelinquency, CFG_ATTR_HOOK, 2), 1);
    paneldata::Store32(paneldata::CurrentCfg + cfg::delinquency_delay + 4 * 1, 30);
    EXPECT_EQ(Edit(76, kItemDelinquency, CFG_ATTR_HOOK, 1), 1);
    ASSERT_TRUE(WaitForSetBits(paneldata::kSTAT, st::Delinquency_Alarm, 1u << 1));
    size_t delinquencyFrames = 0;
    for (const panelsim::SimFrame& f : panel->Received())
        delinquencyFrames += f.structure == paneldata::kSTAT && f.offset == st::Delinquency_Alarm;
    EXPECT_EQ(delinquencyFrames, 1u);
    EXPECT_EQ(panel->model().ReadU32(paneldata::kSTAT, st::Delinquency_Alarm), 1u << 1);
}

TEST_F(HookLink, OfflineEditsSetNoFlagSoTheNextSessionStillAsks) {
    EXPECT_EQ(Edit(255, kItemOption, CFG_ATTR_HOOK, 0), 1);         // Ethernet enabled
    EXPECT_EQ(Edit(194, kItemChoice, CFG_ATTR_AFTER_STORE, 1), 1);  // a channel made GPRS
    EXPECT_FALSE(ProgramFlag(st::Restart_Network_Bit));
    EXPECT_FALSE(ProgramFlag(st::Update_IP_Address_Bit));
    EXPECT_TRUE(panel->Received().empty());
    // Connected later, the first network and IP edits reach the panel.
    ASSERT_EQ(Connect(), 1);
    Edit(256, kItemOption, CFG_ATTR_HOOK, 0);  // DHCP enabled
    Edit(202, kItemAddress, CFG_ATTR_AFTER_STORE, 1);
    EXPECT_TRUE(WaitForSetBits(paneldata::kSTAT, 2868, kRestartNetwork));
    EXPECT_TRUE(WaitForSetBits(paneldata::kSTAT, 2868, kUpdateIp));
    EXPECT_TRUE(ProgramFlag(st::Restart_Network_Bit));
}

TEST_F(HookLink, WithLimitedAccessNoRequestIsMadeAndNoFlagSet) {
    panelsim::SimulatorOptions limited;
    limited.logInAnswer = panelsim::LogInAnswer::kLimitedAccess;
    panel->SetOptions(limited);
    ASSERT_EQ(Connect(), 2);
    Edit(233, kItemAddress, CFG_ATTR_HOOK, 1);  // remote access server address
    Edit(202, kItemAddress, CFG_ATTR_AFTER_STORE, 1);
    EXPECT_FALSE(ProgramFlag(st::Restart_Network_Bit));
    EXPECT_FALSE(ProgramFlag(st::Update_IP_Address_Bit));
    // The delinquency alarm goes out with limited access too, and ends the series.
    paneldata::Store32(paneldata::CurrentCfg + cfg::delinquency_delay, 30);
    Edit(76, kItemDelinquency, CFG_ATTR_HOOK, 0);
    ASSERT_TRUE(WaitForSetBits(paneldata::kSTAT, st::Delinquency_Alarm, 1u));
    for (const panelsim::SimFrame& f : panel->Received())
        EXPECT_FALSE(f.structure == paneldata::kSTAT && f.offset == 2868);
}

std::string Text(ConfigInfoGetter getter) {
    std::array<char, kConfigInfoTextSize> buffer;
    buffer.fill('x');
    getter(buffer.data());
    return std::string(buffer.data());
}

// The four information rows as the simulator's answers fill them.
void ExpectTheSimulatorsInformationTexts() {
    EXPECT_EQ(Text(GetItemInfoGetter(FindItem(342, kItemInformation))), "12.04 V");
    EXPECT_EQ(Text(GetItemInfoGetter(FindItem(345, kItemInformation))),
              "ver. 2.5  868.30 MHz  38400 baud");
    EXPECT_EQ(Text(GetItemInfoGetter(FindItem(346, kItemInformation))),
              "RSSI:-71, Prov:Simnet, Stat:All OK");
    EXPECT_EQ(Text(GetItemInfoGetter(FindItem(347, kItemInformation))),
              "IP  :192.168.1.100, Mask:255.255.255.0, Gatw:192.168.1.1, MAC :00-1A-2B-3C-4D-5E");
}

TEST_F(HookLink, InformationTextsAreAskedForOnceAndThenCopied) {
    ASSERT_EQ(Connect(), 1);
    RefreshInformationTexts();
    EXPECT_EQ(info->Answered(), 4u);
    const size_t framesAfterRefresh = panel->Received().size();
    for (int repaint = 0; repaint < 3; ++repaint) ExpectTheSimulatorsInformationTexts();
    EXPECT_EQ(info->Answered(), 4u);
    size_t requests = 0;
    const std::vector<panelsim::SimFrame> frames = panel->Received();
    for (size_t i = framesAfterRefresh; i < frames.size(); ++i)
        requests += frames[i].structure == 17;  // keypad 8's requests
    EXPECT_EQ(requests, 0u);
}

// A panel that answers later than a second, as one behind a mobile network does: each row
// waits for its own answer, and shows it.
TEST_F(HookLink, InformationTextsOfAPanelThatAnswersLateAreItsAnswers) {
    ASSERT_EQ(Connect(), 1);
    HeldFrames held(*panel, [](const panelsim::SimFrame& f) {
        return f.structure == paneldata::evt_keypad::kNo && f.offset == 0 &&
               f.count == panelsim::kSetBits;
    });
    QTimer::singleShot(1500, [&held] { held.Release(); });
    RefreshInformationTexts();
    ExpectTheSimulatorsInformationTexts();
    EXPECT_EQ(info->Answered(), 4u);
}

}  // namespace
