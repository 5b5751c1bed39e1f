#pragma once
// The library connected to the simulator over a line whose faults a test sets, with every
// request for the panel's states noted as the panel receives it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "halvoranlink/commands/tests/panellink.h"

namespace commandtest {

class StateRefresh : public PanelLink {
protected:
    using Clock = std::chrono::steady_clock;

    // Connects, then notes when the panel receives each request for its states; prepare runs
    // on the panel's model before the connect.
    void ConnectAndWatchRequests(
        const std::function<void(panelsim::PanelModel&)>& prepare = nullptr,
        panelsim::SimulatorOptions options = {});
    // From now on notes when the panel receives each request for its states.
    void WatchRequests();
    std::vector<Clock::time_point> Requests() const;
    // Requests the panel received from from to to.
    size_t RequestsBetween(Clock::time_point from, Clock::time_point to) const;
    // A change the panel makes by itself (at its keypad, or an alarm): the BUS_BSTAT word is
    // written and reported, its frame crossing the line's faults.
    void PanelChanges(uint32_t offset, uint32_t value);
    // Waits until the line has lost (or broken) count frames in all; the moment it did.
    bool WaitForLost(int count, Clock::time_point* when = nullptr,
                     std::chrono::milliseconds timeout = 5s);

private:
    mutable std::mutex lock_;  // guards requests_
    std::vector<Clock::time_point> requests_;
};

}  // namespace commandtest
