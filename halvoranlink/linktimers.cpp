#include "halvoranlink/linktimers.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "halvoranlink/libraryobject.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/threadword.h"
#include "halvoranlink/wakeword.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    int id;
    std::chrono::milliseconds period;
    std::atomic<bool> enabled{true};
    // Resumed: the clock starts a new full period when it next looks.
    std::atomic<bool> restart{false};
    // The clock thread's own once it runs (set before it starts).
    Clock::time_point due{};
};

struct ClockState {
    // Taken first: keeps two threads from starting or stopping the clock at once; guards
    // thread.
    std::mutex ownerLock;
    std::thread thread;
    // Each clock thread runs while the generation it was started with is current.
    std::atomic<unsigned> generation{0};
    // The timers and the generation change only through atomics and a raise of this word, so
    // that a tick takes no lock of its own: the clock sleeps on it until the next timer is due.
    WakeWord changed;
    std::array<Timer, 3> timers = {{{kSystemTimer, std::chrono::milliseconds(100)},
                                    {kKeypadTimer, std::chrono::milliseconds(1000)},
                                    {kDisplayTimer, std::chrono::milliseconds(500)}}};
};

// Built on first use and kept until the library's unload has stopped the clock.
ClockState& State() {
    static ClockState& state = LibraryObject<ClockState>();
    return state;
}

// A resumed timer's new period starts now.
[[gnu::hot]] void ApplyRestarts(ClockState& state) {
    for (Timer& timer : state.timers)
        if (timer.restart.exchange(false))
            timer.due = Clock::now() + timer.period;
}

[[gnu::hot]] Clock::time_point NextDue(const ClockState& state) {
    Clock::time_point next = Clock::time_point::max();
    for (const Timer& timer : state.timers)
        if (timer.enabled.load() && timer.due < next)
            next = timer.due;
    return next;
}

// Marks the clock threads.
HALVORANLINK_THREAD_WORD bool isClockThread = false;

// Runs each timer that is due, in table order, while the generation is mine.
[[gnu::hot]] void RunDueTimers(ClockState& state, unsigned mine) {
    const Clock::time_point now = Clock::now();
    for (Timer& timer : state.timers) {
        // Enabled first: a resume marks the restart before it enables the timer.
        if (!timer.enabled.load())
            continue;
        if (timer.restart.exchange(false))
            timer.due = now + timer.period;
        if (timer.due > now)
            continue;
        timer.due += timer.period;
        if (timer.due < now)  // fell behind: no burst of late ticks
            timer.due = now + timer.period;
        LinkTimerProc(timer.id);
        if (state.generation.load() != mine)
            return;
    }
}

// Sleeps until the next timer is due or the timers change, then runs every timer that is due,
// in table order.
[[gnu::hot]] void RunClock(unsigned mine) {
    ClockState& state = State();
    for (;;) {
        // Read first: a change made after it moves the word on, so the sleep ends at once.
        const uint32_t seen = state.changed.Current();
        if (state.generation.load() != mine)
            return;
        ApplyRestarts(state);
        state.changed.SleepUntil(seen, NextDue(state));
        if (state.generation.load() != mine)
            return;
        RunDueTimers(state, mine);
    }
}

[[gnu::hot]] void ClockBody(unsigned mine) {
    isClockThread = true;
    RunClock(mine);
    LibraryThreadEnded();
}

// Ends the running clock thread; the caller holds the owner's lock.
void StopOwnedClock(ClockState& state) {
    state.generation.fetch_add(1);
    state.changed.Raise();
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
    // A clock thread that stopped itself (detached) touches the timers no more once it has seen
    // the generation move on, which it does before its next timer.
    const Clock::time_point now = Clock::now();
    for (Timer& timer : state.timers) {
        timer.enabled.store(true);
        timer.restart.store(false);
        timer.due = now + timer.period;
    }
    LibraryThreadStarted();
    try {
        state.thread = std::thread(ClockBody, state.generation.load());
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
    for (Timer& timer : state.timers) {
        if (timer.id != timerId)
            continue;
        if (!enabled) {
            timer.enabled.store(false);
        } else if (!timer.enabled.load()) {
            timer.restart.store(true);
            timer.enabled.store(true);
        }
    }
    state.changed.Raise();
}

}  // namespace halvoranlink
