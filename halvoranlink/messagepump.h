#pragma once
// Waiting exports dispatch the caller's pending events while they wait: one call of the pump
// the program registered with SetMessagePumpFunction per turn.

#include <chrono>
#include <functional>

namespace halvoranlink {

void SetMessagePump(void (*pump)());

// Runs the registered pump once (nothing when none is registered, or on a library thread).
void PumpOneMessage();

// Until done() holds or timeout has passed: sleep for step, then pump once. Returns done().
// A DisconnectCP ends it at once inside a waiting export (exportwait.h).
bool WaitWithPump(std::chrono::milliseconds timeout, const std::function<bool()>& done,
                  std::chrono::milliseconds step = std::chrono::milliseconds(1));

// True while a thread waits in WaitWithPump, or a WaitUnderWay lives: a waiting export has the
// line for its answer.
bool PanelWaitUnderWay();

// Counts as a wait for as long as it lives: for an export whose sends lie between its waits
// (the configuration image, sent again while not confirmed).
class WaitUnderWay {
public:
    WaitUnderWay();
    ~WaitUnderWay();
    WaitUnderWay(const WaitUnderWay&) = delete;
    WaitUnderWay& operator=(const WaitUnderWay&) = delete;
};

// Sleeps for duration in steps of step, pumping once per step.
void SleepWithPump(std::chrono::milliseconds duration,
                   std::chrono::milliseconds step = std::chrono::milliseconds(10));

}  // namespace halvoranlink
