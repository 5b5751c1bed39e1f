#include "halvoranlink/messagepump.h"

#include <atomic>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/exportwait.h"

namespace halvoranlink {

namespace {

std::atomic<void (*)()> messagePump{nullptr};
std::atomic<int> waitsUnderWay{0};

}  // namespace

WaitUnderWay::WaitUnderWay() { waitsUnderWay.fetch_add(1); }
WaitUnderWay::~WaitUnderWay() { waitsUnderWay.fetch_sub(1); }

void SetMessagePump(void (*pump)()) { messagePump.store(pump); }

void PumpOneMessage() {
    // The pump dispatches the caller's messages on the caller's thread; a library thread that
    // waits (a DisconnectCP from the callback) has none, and must not run it beside that thread.
    if (OnLibraryThread())
        return;
    if (void (*pump)() = messagePump.load())
        pump();
}

bool WaitWithPump(std::chrono::milliseconds timeout, const std::function<bool()>& done,
                  std::chrono::milliseconds step) {
    const WaitUnderWay counted;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // A DisconnectCP ends the wait of an export at once.
        if (WaitEndedByDisconnect() || std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(step);
        PumpOneMessage();
    }
    return true;
}

bool PanelWaitUnderWay() {
    return waitsUnderWay.load() > 0;
}

void SleepWithPump(std::chrono::milliseconds duration, std::chrono::milliseconds step) {
    WaitWithPump(duration, [] { return false; }, step);
}

}  // namespace halvoranlink

extern "C" void SetMessagePumpFunction(void (*pump)(void)) { halvoranlink::SetMessagePump(pump); }
