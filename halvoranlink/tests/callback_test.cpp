// Replacing the event callback while the receive thread runs it: the replacement waits for
// the call in progress, the replaced callback is never entered again, and a callback that
// replaces itself goes on at once.

#include <atomic>
#include <chrono>
#include <thread>

#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/tests/holdingcallback.h"
#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

size_t StateEvents(const EventRecorder& recorder) {
    size_t n = 0;
    for (unsigned type : recorder.Types())
        n += type == PANEL_EVENT_STATE_CHANGED;
    return n;
}

class CallbackTest : public ConnectedLinkTest {
protected:
    // A frame the library does not apply but reports as a state event.
    bool SendMarker() { return panel_->SendWord(40, 0, panelsim::kSetBits, 4); }
};

TEST_F(CallbackTest, ReplacementReturnsOnlyOnceTheRunningCallbackHasReturned) {
    ReleaseAtEnd release;
    HoldingCallback::Arm(PANEL_EVENT_STATE_CHANGED);
    SetCallbackFunction(&HoldingCallback::Callback);
    ASSERT_TRUE(SendMarker());
    ASSERT_NE(HoldingCallback::WaitHeld(5s), 0) << "the receive thread entered the callback";

    std::thread releaser([] {
        std::this_thread::sleep_for(300ms);
        HoldingCallback::Release();
    });
    SetCallbackFunction(&EventRecorder::Callback);
    EXPECT_TRUE(HoldingCallback::Released()) << "returned while the old callback was held";
    EXPECT_FALSE(HoldingCallback::Inside()) << "returned while the old callback still ran";
    releaser.join();

    // The replaced callback is never entered again; the new one takes every event.
    const int entered = HoldingCallback::Entered();
    events_.Clear();
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(SendMarker());
        ASSERT_TRUE(Eventually([&] { return StateEvents(events_) >= n; })) << "frame " << n;
    }
    EXPECT_EQ(HoldingCallback::Entered(), entered);
}

// Replaces itself with the recorder on its first state event and times the replacement.
std::atomic<bool> replacedItself{false};
std::atomic<long long> selfReplacementMs{-1};
int SelfReplacingCallback(unsigned type, const char*, int) {
    if (type != PANEL_EVENT_STATE_CHANGED || replacedItself.exchange(true))
        return 0;
    const auto start = std::chrono::steady_clock::now();
    SetCallbackFunction(&EventRecorder::Callback);
    selfReplacementMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    return 0;
}

TEST_F(CallbackTest, CallbackThatReplacesItselfGoesOnAtOnce) {
    replacedItself = false;
    selfReplacementMs = -1;
    SetCallbackFunction(&SelfReplacingCallback);
    events_.Clear();
    ASSERT_TRUE(SendMarker());
    ASSERT_TRUE(Eventually([] { return selfReplacementMs.load() >= 0; }, 5s))
        << "the replacement inside the callback returned";
    EXPECT_LT(selfReplacementMs.load(), 500) << "waited for its own call";
    ASSERT_TRUE(SendMarker());
    EXPECT_TRUE(Eventually([&] { return StateEvents(events_) >= 1; })) << "the new one is called";
}

// The program's side of a callback that is freed once replaced: alive while it is the one set.
std::atomic<bool> callbackAlive{false};
std::atomic<int> callsWhileAlive{0};
std::atomic<int> callsAfterReplacement{0};
int SwappedCallback(unsigned, const char*, int) {
    if (!callbackAlive.load())
        ++callsAfterReplacement;
    std::this_thread::sleep_for(200us);  // a callback's work, during which it may be replaced
    if (!callbackAlive.load())
        ++callsAfterReplacement;
    else
        ++callsWhileAlive;
    return 0;
}

TEST_F(CallbackTest, CallbackSwappedWhileEventsFlowRunsOnlyWhileItIsSet) {
    std::atomic<bool> stop{false};
    std::thread frames([&] {
        while (!stop.load()) {
            SendMarker();
            std::this_thread::sleep_for(1ms);
        }
    });
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until) {
        callbackAlive = true;
        SetCallbackFunction(&SwappedCallback);
        std::this_thread::sleep_for(2ms);
        SetCallbackFunction(nullptr);
        callbackAlive = false;  // the program frees it here
        std::this_thread::sleep_for(1ms);
    }
    stop = true;
    frames.join();
    EXPECT_GT(callsWhileAlive.load(), 0) << "events reached the callback while it was set";
    EXPECT_EQ(callsAfterReplacement.load(), 0);
}

}  // namespace
}  // namespace linktest
