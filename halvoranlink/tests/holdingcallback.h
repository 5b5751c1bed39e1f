#pragma once
// An event callback that holds the library's thread inside the first event of one type until
// released; every other event goes to the recorder. The callback is a plain function, so it
// is one object for the process.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "halvoranlink/tests/linkfixture.h"

namespace linktest {

class HoldingCallback {
public:
    static void Arm(unsigned type) {
        std::lock_guard<std::mutex> guard(lock_);
        holdType_ = type;
        armed_ = true;
        held_ = false;
        inside_ = false;
        released_ = false;
        entered_ = 0;
    }
    static int Callback(unsigned type, const char* text, int value) {
        std::unique_lock<std::mutex> guard(lock_);
        ++entered_;
        if (!armed_ || type != holdType_) {
            guard.unlock();
            return EventRecorder::Callback(type, text, value);
        }
        armed_ = false;
        held_ = true;
        inside_ = true;
        heldThread_ = gettid();
        changed_.notify_all();
        changed_.wait(guard, [] { return released_; });
        inside_ = false;
        return 0;
    }
    // The id of the held thread, or 0 when none was held in time.
    static pid_t WaitHeld(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, timeout, [] { return held_; }) ? heldThread_ : 0;
    }
    static void Release() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            released_ = true;
        }
        changed_.notify_all();
    }
    static bool Released() {
        std::lock_guard<std::mutex> guard(lock_);
        return released_;
    }
    // True while the held call has not returned.
    static bool Inside() {
        std::lock_guard<std::mutex> guard(lock_);
        return inside_;
    }
    // Calls since Arm, of every type.
    static int Entered() {
        std::lock_guard<std::mutex> guard(lock_);
        return entered_;
    }

private:
    static inline std::mutex lock_;  // guards the members below
    static inline std::condition_variable changed_;
    static inline unsigned holdType_ = 0;
    static inline bool armed_ = false;
    static inline bool held_ = false;
    static inline bool inside_ = false;
    static inline bool released_ = false;
    static inline int entered_ = 0;
    static inline pid_t heldThread_ = 0;
};

// Lets a held thread go however the test ends, so none is left blocked.
struct ReleaseAtEnd {
    ~ReleaseAtEnd() { HoldingCallback::Release(); }
};

}  // namespace linktest
