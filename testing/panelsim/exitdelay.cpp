/*
 * Holds timed steps, one at most per area, and runs them on a single worker thread once they are
 * due. Start and Cancel change the shared list under the lock; Run sleeps until the earliest due
 * time and looks at the list afresh after each wake.
 */
#include "testing/panelsim/exitdelay.h"

#include <algorithm>
#include <utility>

namespace panelsim {

ExitDelays::ExitDelays() : thread_([this] { Run(); }) {}

ExitDelays::~ExitDelays() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ExitDelays::Start(int area, std::chrono::milliseconds delay, std::function<void()> ends) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        CancelLocked(area);
        delays_.push_back({area, Clock::now() + delay, std::move(ends)});
    }
    changed_.notify_all();
}

void ExitDelays::Cancel(int area) {
    std::lock_guard<std::mutex> guard(lock_);
    CancelLocked(area);
}

void ExitDelays::CancelLocked(int area) {
    std::erase_if(delays_, [area](const Delay& d) { return d.area == area; });
}

void ExitDelays::Run() {
    std::unique_lock<std::mutex> guard(lock_);
    while (!stop_) {
        const auto first =
            std::min_element(delays_.begin(), delays_.end(),
                             [](const Delay& a, const Delay& b) { return a.due < b.due; });
        if (first == delays_.end()) {
            changed_.wait(guard);
            continue;
        }
        if (Clock::now() < first->due) {
            changed_.wait_until(guard, first->due);
            continue;
        }
        // The step leaves the list before the lock is released, so that it can call Start or
        // Cancel itself; from here on, Cancel no longer stops it.
        const std::function<void()> ends = std::move(first->ends);
        delays_.erase(first);
        guard.unlock();
        ends();
        guard.lock();
    }
}

}  // namespace panelsim
