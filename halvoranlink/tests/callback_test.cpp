// Replacing the event callback while the receive thread runs it: the replacement waits for
// the call in progress, the replaced callback is never entered again, and a callback that
// replaces itself goes on at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "halvoranlink/tests/eventually.h"
#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

// Holds the receive thread inside its first state event until released.
class LatchedCallback {
public:
    static void Arm() {
        std::lock_guard<std::mutex> guard(lock_);
        armed_ = true;
        inside_ = false;
        released_ = false;
        entered_ = 0;
    }
    static int Callback(unsigned type, const char*, int) {
        std::unique_lock<std::mutex> guard(lock_);
        ++entered_;
        if (!armed_ || type != PANEL_EVENT_STATE_CHANGED)
            return 0;
        armed_ = false;
        inside_ = true;
        changed_.notify_all();
        changed_.wait(guard, [] { return released_; });
        inside_ = false;
        return 0;
    }
    static bool WaitInside(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, timeout, [] { return inside_; });
    }
    static void Release() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            released_ = true;
        }
        changed_.notify_all();
    }
    static bool Inside() {
        std::lock_guard<std::mutex> guard(lock_);
        return inside_;
    }
    static bool Released() {
        std::lock_guard<std::mutex> guard(lock_);
        return released_;
    }
    static int Entered() {
        std::lock_guard<std::mutex> guard(lock_);
        return entered_;
    }

private:
    static inline std::mutex lock_;  // guards the members below
    static inline std::condition_variable changed_;
    static inline bool armed_ = false;
    static inline bool inside_ = false;
    static inline bool released_ = false;
    static inline int entered_ = 0;
};

// Lets a held thread go however the test ends, so none is left blocked.
struct ReleaseAtEnd {
    ~ReleaseAtEnd() { LatchedCallback::Release(); }
};

size_t StateEvents(const EventRecorder& recorder) {
    size_t n = 0;
    for (unsigned type : recorder.Types())
        n += type == PANEL_EVENT_STATE_CHANGED;
    return n;
}

class CallbackTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        StartPanel();
        ASSERT_EQ(Connect(), 1);
        ASSERT_TRUE(WaitForDeviceLists());
    }
    // A frame the library does not apply but reports as a state event.
    bool SendMarker() { return panel_->SendWord(40, 0, panelsim::kSetBits, 4); }
};

TEST_F(CallbackTest, ReplacementReturnsOnlyOnceTheRunningCallbackHasReturned) {
    ReleaseAtEnd release;
    LatchedCallback::Arm();
    SetCallbackFunction(&LatchedCallback::Callback);
    ASSERT_TRUE(SendMarker());
    ASSERT_TRUE(LatchedCallback::WaitInside(5s)) << "the receive thread entered the callback";

    std::thread releaser([] {
        std::this_thread::sleep_for(300ms);
        LatchedCallback::Release();
    });
    SetCallbackFunction(&EventRecorder::Callback);
    EXPECT_TRUE(LatchedCallback::Released()) << "returned while the old callback was held";
    EXPECT_FALSE(LatchedCallback::Inside()) << "returned while the old callback still ran";
    releaser.join();

    // The replaced callback is never entered again; the new one takes every event.
    const int entered = LatchedCallback::Entered();
    events_.Clear();
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(SendMarker());
        ASSERT_TRUE(Eventually([&] { return StateEvents(events_) >= n; })) << "frame " << n;
    }
    EXPECT_EQ(LatchedCallback::Entered(), entered);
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
