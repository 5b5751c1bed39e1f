// The keypad logic end to end: the library connected to the panel simulator over a
// pseudo-terminal, driven by its own link timers.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/tests/eventually.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

using namespace std::chrono_literals;
using panelsim::IsRegistration;
using panelsim::SimFrame;

namespace pd = paneldata;

bool IsKeepAlive(const SimFrame& f) {
    return f.structure == 17 && f.offset == pd::evt_keypad::Keypad_Live_Event && f.count == 0 && f.value() == 0x100;
}
bool IsLogIn(const SimFrame& f) { return f.structure == 55; }

using linktest::Eventually;

// A bit of the library's mirror, read under the model lock as the receive and clock threads
// write it.
bool MirrorBit(int structure, uint32_t offset, int bit) {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    return pd::TestBit(structure, offset, bit);
}

class KeypadLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel_ = std::make_unique<panelsim::PanelSimulator>();
        setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
        ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
    }
    void TearDown() override {
        DisconnectCP();
        panel_.reset();
        unsetenv("HALVORANLINK_SERIAL_PORTS");
    }
    size_t Count(bool (*match)(const SimFrame&)) const {
        size_t n = 0;
        for (const SimFrame& f : panel_->Received()) n += match(f) ? 1 : 0;
        return n;
    }
    // A frame from the panel that restarts keypad 8's keep-alive countdown at a few passes.
    void ShortenKeepAlive() { panel_->SendWord(pd::kstat::kNo, 84, 4, 2); }

    std::unique_ptr<panelsim::PanelSimulator> panel_;
};

TEST_F(KeypadLinkTest, RegistrationAndKeepAliveReachThePanelOnceEach) {
    ASSERT_TRUE(panel_->WaitForFrame(IsRegistration, 2s));

    ShortenKeepAlive();
    ASSERT_TRUE(Eventually([&] { return Count(IsKeepAlive) == 1; }, 3s));
    ShortenKeepAlive();
    ASSERT_TRUE(Eventually([&] { return Count(IsKeepAlive) == 2; }, 3s));

    // Seconds of real ticks later: one registration, one keep-alive per shortened countdown,
    // and nothing else from the keypad logic.
    EXPECT_EQ(Count(IsRegistration), 1u);
    EXPECT_EQ(Count(IsKeepAlive), 2u);
    for (const SimFrame& f : panel_->Received())
        EXPECT_TRUE(IsLogIn(f) || IsRegistration(f) || IsKeepAlive(f))
            << "struct " << int(f.structure) << " offset " << f.offset << " value " << f.value();
}

TEST_F(KeypadLinkTest, TroubleFlagsAndStateOfAlarmFollowThePanel) {
    namespace bs = pd::bus_bstat;
    namespace st = pd::stat;
    panel_->SendWord(bs::kNo, bs::Trouble_Alarms, 4, 1u << bs::Mains_Fail_Alarm_Bit);
    EXPECT_TRUE(Eventually([] { return MirrorBit(st::kNo, st::Show_Mains_Fail_Alarm, st::Show_Mains_Fail_Alarm_Bit); },
                          3s));
    panel_->SendWord(bs::kNo, bs::System_Alarms, 4, 1u << bs::System_Fire_Alarm_Bit);
    EXPECT_TRUE(Eventually(
        [] { return MirrorBit(pd::kstat::kNo, pd::kstat::Keypad_Flags, pd::kstat::State_of_Alarm_Bit); }, 3s));
    panel_->SendWord(bs::kNo, bs::System_Alarms, 4, 0);
    EXPECT_TRUE(Eventually(
        [] { return !MirrorBit(pd::kstat::kNo, pd::kstat::Keypad_Flags, pd::kstat::State_of_Alarm_Bit); }, 3s));
}

}  // namespace
