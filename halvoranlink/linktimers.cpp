#include "halvoranlink/linktimers.h"

#include <array>
#include <chrono>
#include <mutex>
#include <thread>

#include "halvoranlink/libraryobject.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/threadword.h"
#include "halvoranlink/wakeevent.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    int id;
    std::chrono::milliseconds period;
    bool enabled = true;
    Clock::time_point due{};
};

struct ClockState {
    // Taken first: keeps two threads from starting or stopping the clock at once; guards
    // thread.
    std::mutex ownerLock;
    std::thread thread;
    // Guards generation and timers; never held while LinkTimerProc runs or the clock sleeps.
    std::mutex lock;
    // Raised after a change of generation or timers, so the sleeping clock looks again.
    WakeEvent wake;
    // Each clock thread runs while the generation it was started with is current.
    unsigned generation = 0;
    std::array<Timer, 3> timers = {{{kSystemTimer, std::chrono::milliseconds(100)},
                                    {kKeypadTimer, std::chrono::milliseconds(1000)},
                                    {kDisplayTimer, std::chrono::milliseconds(500)}}};
};

// Built on first use and kept until the library's unload has stopped the clock.
ClockState& State() {
    static ClockState& state = LibraryObject<ClockState>();
    return state;
}

Clock::time_point NextDue(const ClockState& state) {
    Clock::time_point next = Clock::time_point::max();
    for (const Timer& timer : state.timers)
        if (timer.enabled && timer.due < next)
            next = timer.due;
    return next;
}

// Marks the clock threads.
HALVORANLINK_THREAD_WORD bool isClockThread = false;

// Runs each timer that is due, in table order; the caller holds the lock (guard).
void RunDueTimers(ClockState& state, std::unique_lock<std::mutex>& guard, unsigned mine) {
    const Clock::time_point now = Clock::now();
    for (Timer& timer : state.timers) {
        if (!timer.enabled || timer.due > now)
            continue;
        timer.due += timer.period;
        if (timer.due < now)  // fell behind: no burst of late ticks
            timer.due = now + timer.period;
        guard.unlock();
        LinkTimerProc(timer.id);
        guard.lock();
        if (state.generation != mine)
            return;
    }
}

// Sleeps until the next timer is due, then runs every timer that is, in table order.
void RunClock(unsigned mine) {
    ClockState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    while (state.generation == mine) {
        const Clock::time_point due = NextDue(state);
        guard.unlock();
        const bool woken = state.wake.WaitUntil(due);
        guard.lock();
        if (woken)
            state.wake.Clear();  // under the lock, so no change after it goes unseen
        if (state.generation != mine)
            break;
        RunDueTimers(state, guard, mine);
    }
}

void ClockBody(unsigned mine) {
    isClockThread = true;
    RunClock(mine);
    LibraryThreadEnded();
}

// Ends the running clock thread; the caller holds the owner's lock.
void StopOwnedClock(ClockState& state) {
    {
        std::lock_guard<std::mutex> guard(state.lock);
        ++state.generation;
    }
    state.wake.Raise();
    if (!state.thread.joinable())
        return;
    if (state.thread.get_id() == std::this_thread::get_id())
        state.thread.detach();
    else
        state.thread.join();
}

}  // namespace

void StartLinkTimers() {
    ClockState& state = State();
    std::lock_guard<std::mutex> owner(state.ownerLock);
    StopOwnedClock(state);
    std::lock_guard<std::mutex> guard(state.lock);
    const Clock::time_point now = Clock::now();
    for (Timer& timer : state.timers) {
        timer.enabled = true;
        timer.due = now + timer.period;
    }
    LibraryThreadStarted();
    try {
        state.thread = std::thread(ClockBody, state.generation);
    } catch (const std::system_error&) {
        LibraryThreadEnded();  // no ticks: the connection goes on without its timers
    }
}

void StopLinkTimers() {
    ClockState& state = State();
    std::lock_guard<std::mutex> owner(state.ownerLock);
    StopOwnedClock(state);
}

bool LinkTimersRunning() {
    ClockState& state = State();
    std::lock_guard<std::mutex> owner(state.ownerLock);
    return state.thread.joinable();
}

bool OnClockThread() {
    return isClockThread;
}

void SetLinkTimerEnabled(int timerId, bool enabled) {
    ClockState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        for (Timer& timer : state.timers) {
            if (timer.id != timerId)
                continue;
            if (enabled && !timer.enabled)
                timer.due = Clock::now() + timer.period;
            timer.enabled = enabled;
        }
    }
    state.wake.Raise();
}

}  // namespace halvoranlink
