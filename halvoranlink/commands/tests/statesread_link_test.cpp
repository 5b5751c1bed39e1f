// The periodic read of the states, its period shortened: it goes at its period on a quiet
// line, not while a long job holds the line (a memory log on its way, a configuration awaiting
// its acknowledgement, a picture on its way), and again once the job has ended. The library is
// linked whole so that the period can be shortened.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/staterefreshfixture.h"
#include "halvoranlink/pictures/tests/picturetestfolder.h"
#include "halvoranlink/staterefresh.h"
#include "paneldata/structures.h"
#include "testing/panelsim/panelpictures.h"

namespace commandtest {
namespace {

// The least the once-a-second limit of every request allows.
constexpr auto kPeriod = 1000ms;
// Time enough for a job to have taken the line, or for the line to be free again after it.
constexpr auto kSettle = 250ms;

class StatesRead : public StateRefresh {
protected:
    void SetUp() override { halvoranlink::SetStatesReadPeriod(kPeriod); }
    void TearDown() override {
        pictures_.reset();
        StateRefresh::TearDown();
        halvoranlink::SetStatesReadPeriod(0ms);
    }

    // No read while the job held the line, from from to to; one soon after.
    void ExpectHeldThenRead(Clock::time_point from, Clock::time_point to) {
        ASSERT_GT(to - from, 2 * kPeriod) << "a job too short to show anything";
        EXPECT_EQ(RequestsBetween(from, to), 0u);
        EXPECT_TRUE(
            Eventually([&] { return RequestsBetween(to, Clock::now()) > 0; }, kPeriod + 1s));
    }

    std::unique_ptr<panelsim::PanelPictures> pictures_;
};

TEST_F(StatesRead, GoesAtItsPeriodOnAQuietLine) {
    ConnectAndWatchRequests();
    ASSERT_TRUE(Eventually([this] { return Requests().size() >= 3; }, 4 * kPeriod));
    const std::vector<Clock::time_point> requests = Requests();
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i] - requests[i - 1], kPeriod - 20ms) << "request " << i;
}

TEST_F(StatesRead, WaitsWhileAMemoryLogIsOnItsWay) {
    ConnectAndWatchRequests();
    // 30 parts, each holding the library 100 ms: the log takes 3 s.
    std::vector<panelsim::SimLogRecord> log(300, {1710000000u, 3401, 1, 1});
    commands_->SetEventLog(log, 299, 10);
    recorder_.Clear();
    GetMemoryLog(0);
    const Clock::time_point from = Clock::now() + kSettle;
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_RECORD, log.size(), 10s));
    ExpectHeldThenRead(from, Clock::now() - kSettle);
}

TEST_F(StatesRead, WaitsWhileAConfigurationAwaitsItsAcknowledgement) {
    ConnectAndWatchRequests();
    panelsim::SimulatorOptions options = panel_->options();
    options.acknowledgeConfiguration = false;
    panel_->SetOptions(options);
    std::vector<uint8_t> image(paneldata::kCfgSize);
    ASSERT_NE(GetConfiguration(image.data(), unsigned(image.size())), 0);
    const Clock::time_point from = Clock::now() + kSettle;  // the image goes 200 ms in
    EXPECT_EQ(SetConfiguration(image.data()), 0);
    ExpectHeldThenRead(from, Clock::now());
}

TEST_F(StatesRead, WaitsWhileAPictureIsOnItsWay) {
    constexpr int kCamera = 3;
    const picturetest::TestFolder folder;
    StartPanel();
    pictures_ = std::make_unique<panelsim::PanelPictures>(*panel_);
    pictures_->SetCamera(kCamera, panelsim::SmallJpeg(2300), 500);
    ASSERT_EQ(Connect(), 1);
    WatchRequests();
    pictures_->HoldAfter(1);
    ASSERT_EQ(ReqPictsFromCamPIR(kCamera, folder.path().c_str(), "cam"), 1);
    ASSERT_TRUE(Eventually([this] { return pictures_->HeldParts() > 0; }));
    const Clock::time_point from = Clock::now() + kSettle;
    std::this_thread::sleep_for(kSettle + 3 * kPeriod);
    const Clock::time_point to = Clock::now();
    ASSERT_TRUE(pictures_->SendHeldParts());
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_PICTURE_DONE, 1, 5s));
    ExpectHeldThenRead(from, to);
}

}  // namespace
}  // namespace commandtest
