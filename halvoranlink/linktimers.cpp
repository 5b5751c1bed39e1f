#include "halvoranlink/linktimers.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "halvoranlink/stateupdate.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    int id;
    std::chrono::milliseconds period;
    bool enabled = true;
    Clock::time_point due{};
};

// Guards the clock's state; never held while LinkTimerProc runs.
std::mutex clockLock;
std::condition_variable clockWake;
// Each clock thread runs while the generation it was started with is current.
unsigned generation = 0;
std::array<Timer, 3> timers = {{{kSystemTimer, std::chrono::milliseconds(100)},
                                {kKeypadTimer, std::chrono::milliseconds(1000)},
                                {kDisplayTimer, std::chrono::milliseconds(500)}}};
// Owned by the thread that starts and stops the clock; never destroyed (see receivethread.cpp).
std::thread& clockThread = *new std::thread;
// Keeps two threads from stopping the clock at once.
std::mutex ownerLock;

Clock::time_point NextDue() {
    Clock::time_point next = Clock::time_point::max();
    for (const Timer& timer : timers)
        if (timer.enabled && timer.due < next)
            next = timer.due;
    return next;
}

// Marks the clock threads.
thread_local bool isClockThread = false;

void ClockBody(unsigned mine) {
    isClockThread = true;
    std::unique_lock<std::mutex> guard(clockLock);
    while (generation == mine) {
        clockWake.wait_until(guard, NextDue());
        if (generation != mine)
            break;
        const Clock::time_point now = Clock::now();
        for (Timer& timer : timers) {
            if (!timer.enabled || timer.due > now)
                continue;
            timer.due += timer.period;
            if (timer.due < now)  // fell behind: no burst of late ticks
                timer.due = now + timer.period;
            guard.unlock();
            LinkTimerProc(timer.id);
            guard.lock();
            if (generation != mine)
                break;
        }
    }
}

}  // namespace

void StartLinkTimers() {
    StopLinkTimers();
    std::lock_guard<std::mutex> owner(ownerLock);
    std::lock_guard<std::mutex> guard(clockLock);
    const Clock::time_point now = Clock::now();
    for (Timer& timer : timers) {
        timer.enabled = true;
        timer.due = now + timer.period;
    }
    clockThread = std::thread(ClockBody, generation);
}

void StopLinkTimers() {
    std::lock_guard<std::mutex> owner(ownerLock);
    {
        std::lock_guard<std::mutex> guard(clockLock);
        ++generation;
    }
    clockWake.notify_all();
    if (!clockThread.joinable())
        return;
    if (clockThread.get_id() == std::this_thread::get_id())
        clockThread.detach();
    else
        clockThread.join();
}

bool LinkTimersRunning() { return clockThread.joinable(); }

bool OnClockThread() { return isClockThread; }

void SetLinkTimerEnabled(int timerId, bool enabled) {
    {
        std::lock_guard<std::mutex> guard(clockLock);
        for (Timer& timer : timers) {
            if (timer.id != timerId)
                continue;
            if (enabled && !timer.enabled)
                timer.due = Clock::now() + timer.period;
            timer.enabled = enabled;
        }
    }
    clockWake.notify_all();
}

}  // namespace halvoranlink
