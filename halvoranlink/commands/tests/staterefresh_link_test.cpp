// A frame of the panel broken on the line: the library asks for the panel's states again, at
// most once a second, so that the getters and the commands that look at them are right again.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace commandtest {
namespace {

namespace bb = paneldata::bus_bstat;
namespace erk = paneldata::evt_remote_keypad;
using Clock = std::chrono::steady_clock;

constexpr int kArmed = 0x4;
constexpr int kDisarmed = 0x50;

class StateRefresh : public PanelLink {
protected:
    // Connects, then notes when the panel receives each request for its states.
    void ConnectAndWatchRequests() {
        StartPanel();
        ASSERT_EQ(Connect(), 1);
        panelsim::PanelSimulator::FrameHook commands = panel_->frameHook();
        panel_->SetFrameHook(
            [this, commands](panelsim::PanelSimulator& panel, const panelsim::SimFrame& frame) {
                if (panelsim::IsStatesRequest(frame)) {
                    std::lock_guard<std::mutex> guard(lock_);
                    requests_.push_back(Clock::now());
                }
                return commands && commands(panel, frame);
            });
    }

    std::vector<Clock::time_point> Requests() const {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

    mutable std::mutex lock_;  // guards requests_
    std::vector<Clock::time_point> requests_;
};

TEST_F(StateRefresh, AnArmWhoseEchoBrokeIsShownAndCanBeDisarmed) {
    ConnectAndWatchRequests();
    ASSERT_EQ(GetAreaState(1), kDisarmed);
    panel_->faults().BreakToLibrary(
        panelsim::WireFrameOf(paneldata::kBUS_BSTAT, bb::Area_State + 4));
    ArmArea(1);
    ASSERT_TRUE(WaitForFrameAt(erk::kNo, erk::Ultimate_Area_Arm_Request_Event));
    EXPECT_TRUE(Eventually([] { return GetAreaState(1) == kArmed; }, 2s));
    EXPECT_EQ(panel_->faults().FramesBroken(), 1);
    EXPECT_EQ(Requests().size(), 1u);

    DisarmArea(1);
    EXPECT_TRUE(WaitForFrameAt(erk::kNo, erk::Ultimate_Area_Disarm_Request_Event, 2s));
    EXPECT_TRUE(Eventually([] { return GetAreaState(1) == kDisarmed; }, 2s));
}

TEST_F(StateRefresh, ABurstOfBrokenFramesAsksOnceASecond) {
    ConnectAndWatchRequests();
    const Clock::time_point start = Clock::now();
    Clock::time_point lastBroken = start;
    while (Clock::now() - start < 2500ms) {
        ASSERT_TRUE(
            panel_->SendWithBadSum({paneldata::kBUS_BSTAT, bb::Area_State, 4, {2, 0, 0, 0}}));
        lastBroken = Clock::now();
        std::this_thread::sleep_for(50ms);
    }
    // The request the limit held back after the last broken frame still goes out.
    ASSERT_TRUE(
        Eventually([&] { return !Requests().empty() && Requests().back() >= lastBroken; }, 2s));
    std::this_thread::sleep_for(300ms);
    const std::vector<Clock::time_point> requests = Requests();
    EXPECT_GE(requests.size(), 3u);
    EXPECT_LE(requests.size(), 4u);
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i] - requests[i - 1], 950ms) << "request " << i;
}

TEST_F(StateRefresh, ACleanLineAsksForNothing) {
    ConnectAndWatchRequests();
    ArmArea(1);
    ASSERT_TRUE(Eventually([] { return GetAreaState(1) == kArmed; }, 2s));
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace commandtest
