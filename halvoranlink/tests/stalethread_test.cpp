// A receive thread that the program's callback holds past the close of its connection: once
// let go it must neither change the next connection's state nor deliver the rest of its
// events as if they came from the new panel.

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/tests/holdingcallback.h"
#include "halvoranlink/tests/linkfixture.h"
#include "testing/panelsim/panelcommands.h"

namespace linktest {
namespace {

// Waits until the thread with this id has ended.
bool WaitThreadGone(pid_t tid, std::chrono::milliseconds timeout) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (access(task.c_str(), F_OK) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::string MarkerText(int bit) {
    char text[64];
    std::snprintf(text, sizeof text, "nStruct=40, offset=0x0, len=0, data=0x%02X", 1u << bit);
    return text;
}

size_t CountOf(const EventRecorder& recorder, unsigned type) {
    size_t n = 0;
    for (unsigned t : recorder.Types()) n += t == type;
    return n;
}

TEST_F(LinkTest, LostLinkCallbackHeldPastTheCloseLeavesTheNextConnectionWhole) {
    ReleaseAtEnd release;
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    HoldingCallback::Arm(PANEL_EVENT_CONNECTION_LOST);
    SetCallbackFunction(&HoldingCallback::Callback);
    panel_->Hangup();
    const pid_t held = HoldingCallback::WaitHeld(5s);
    ASSERT_NE(held, 0) << "the lost link was reported";
    EXPECT_EQ(DisconnectCP(), 1);  // gives up on the held thread after its wait

    StartPanel();
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    events_.Clear();
    HoldingCallback::Release();
    ASSERT_TRUE(WaitThreadGone(held, 5s));

    // Every state frame of the new panel is applied and reported. The frame's message is set
    // before its events are delivered, so the count is waited for too.
    for (int bit = 0; bit < 6; ++bit) {
        ASSERT_TRUE(panel_->SendWord(40, 0, panelsim::kSetBits, 1u << bit));
        ASSERT_TRUE(WaitForLastMessage(MarkerText(bit))) << "frame " << bit;
        ASSERT_TRUE(Eventually([&] {
            return CountOf(events_, PANEL_EVENT_STATE_CHANGED) >= size_t(bit) + 1;
        })) << "frame " << bit << " reported";
    }
    EXPECT_EQ(CountOf(events_, PANEL_EVENT_CONNECTION_LOST), 0u);
}

// A connection whose callback holds the first line of its panel's log (300 records), then
// closed while the line is held.
class HeldLogLine : public LinkTest {
protected:
    // The held receive thread's id, 0 when no line was reported in time.
    pid_t HoldTheFirstLogLineAndDisconnect() {
        StartPanel();
        commands_.emplace(*panel_);
        std::vector<panelsim::SimLogRecord> log(300);
        for (size_t i = 0; i < log.size(); ++i)
            log[i] = {1710000000u + uint32_t(i) * 60, 1130, 1, uint8_t(i % 32 + 1)};
        commands_->SetEventLog(log, 299, 100);
        EXPECT_EQ(Connect(), 1);
        HoldingCallback::Arm(PANEL_EVENT_LOG_RECORD);
        SetCallbackFunction(&HoldingCallback::Callback);
        GetMemoryLog(0);
        const pid_t held = HoldingCallback::WaitHeld(10s);
        if (held != 0) {
            EXPECT_EQ(DisconnectCP(), 1);
        }
        return held;
    }
    // The commands go before the panel they act on.
    void TearDown() override {
        commands_.reset();
        LinkTest::TearDown();
    }
    std::optional<panelsim::PanelCommands> commands_;
};

TEST_F(HeldLogLine, DumpHeldAcrossAReconnectDeliversNoMoreOfItsLines) {
    ReleaseAtEnd release;
    const pid_t held = HoldTheFirstLogLineAndDisconnect();
    ASSERT_NE(held, 0) << "the dump's first line was reported";

    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    events_.Clear();
    HoldingCallback::Release();
    ASSERT_TRUE(WaitThreadGone(held, 5s));
    EXPECT_EQ(CountOf(events_, PANEL_EVENT_LOG_RECORD), 0u)
        << "the closed connection's lines reach nobody";

    ASSERT_TRUE(panel_->SendWord(40, 0, panelsim::kSetBits, 1u << 3));
    EXPECT_TRUE(WaitForLastMessage(MarkerText(3))) << "the new connection reads on";
}

// A log asked for on the next connection while the closed one's callback still holds a line
// of its log: the request waits for no line of a connection that is gone (the next panel's log
// is empty, so no line of its own ends the wait either).
TEST_F(HeldLogLine, ALogAskedForOnTheNextConnectionWaitsForNoHeldLineOfTheClosedOne) {
    ReleaseAtEnd release;
    const pid_t held = HoldTheFirstLogLineAndDisconnect();
    ASSERT_NE(held, 0) << "the dump's first line was reported";

    commands_->SetEventLog({}, 0);
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        GetMemoryLog(0);
        returned.store(true);
    });
    EXPECT_TRUE(Eventually([&] { return returned.load(); }, 3s))
        << "the request waited for the closed connection's callback";
    HoldingCallback::Release();
    caller.join();
    ASSERT_TRUE(WaitThreadGone(held, 5s));
}

}  // namespace
}  // namespace linktest
