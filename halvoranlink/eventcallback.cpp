#include "halvoranlink/eventcallback.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkstate.h"

namespace halvoranlink {

namespace {

// One call of the callback in progress.
struct RunningCall {
    uint64_t generation;  // of the callback it called
    std::thread::id thread;
};

struct CallbackCalls {
    // Guards the members below and the replacement of Link().callback. Taken by itself, never
    // while the callback runs.
    std::mutex lock;
    // Raised when a call returns and when a callback starts to wait in a replacement.
    std::condition_variable changed;
    // Moves on with every replacement; a call belongs to the generation it started in.
    uint64_t generation = 0;
    std::vector<const RunningCall*> running;
    // Threads whose callback waits in a replacement: other callbacks that replace the
    // callback do not wait for them.
    std::vector<std::thread::id> replacingInCallback;
};

// Kept until the unload: a thread left behind in the callback still leaves its call here.
CallbackCalls& Calls() {
    static CallbackCalls& calls = LibraryObject<CallbackCalls>();
    return calls;
}

bool Contains(const std::vector<std::thread::id>& threads, std::thread::id thread) {
    return std::find(threads.begin(), threads.end(), thread) != threads.end();
}

bool InsideCallback(const CallbackCalls& calls, std::thread::id self) {
    return std::any_of(calls.running.begin(), calls.running.end(),
                       [&](const RunningCall* call) { return call->thread == self; });
}

// Whether a replacement that began generation has a call left to wait for: a call of an
// earlier callback, except, for a replacement made inside a callback, one on a thread whose
// callback waits in a replacement too (the replacement's own thread among them).
bool CallLeftToWaitFor(const CallbackCalls& calls, uint64_t generation, bool insideCallback) {
    return std::any_of(calls.running.begin(), calls.running.end(), [&](const RunningCall* call) {
        return call->generation < generation &&
               !(insideCallback && Contains(calls.replacingInCallback, call->thread));
    });
}

// Counts a call in for its lifetime.
class CallInProgress {
public:
    CallInProgress(CallbackCalls& calls, uint64_t generation)
        : calls_(calls), call_{generation, std::this_thread::get_id()} {
        calls_.running.push_back(&call_);
    }
    ~CallInProgress() {
        {
            std::lock_guard<std::mutex> guard(calls_.lock);
            calls_.running.erase(std::find(calls_.running.begin(), calls_.running.end(), &call_));
        }
        calls_.changed.notify_all();
    }
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;

private:
    CallbackCalls& calls_;
    RunningCall call_;
};

}  // namespace

void ReplaceEventCallback(PanelEventCallback callback) {
    CallbackCalls& calls = Calls();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(calls.lock);
    Link().callback.store(callback);
    const uint64_t generation = ++calls.generation;
    const bool insideCallback = InsideCallback(calls, self);
    if (insideCallback) {
        calls.replacingInCallback.push_back(self);
        calls.changed.notify_all();
    }
    calls.changed.wait(guard,
                       [&] { return !CallLeftToWaitFor(calls, generation, insideCallback); });
    if (insideCallback)
        calls.replacingInCallback.erase(std::find(calls.replacingInCallback.begin(),
                                                  calls.replacingInCallback.end(), self));
}

void CallEventCallback(unsigned type, const char* text, int value) {
    CallbackCalls& calls = Calls();
    std::unique_lock<std::mutex> guard(calls.lock);
    const PanelEventCallback callback = Link().callback.load();
    if (callback == nullptr)
        return;
    CallInProgress call(calls, calls.generation);
    guard.unlock();
    callback(type, text, value);
}

}  // namespace halvoranlink
