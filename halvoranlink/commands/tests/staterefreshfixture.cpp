/*
 * Connects the library to the simulated panel and keeps a list of times, one for each states
 * request the panel receives. The hook set by WatchRequests fills the list, and Requests copies it
 * out under the same lock, so counting works on a snapshot. Watching starts only after Connect has
 * returned 1, so requests made during the connect are not in the list.
 */
#include "halvoranlink/commands/tests/staterefreshfixture.h"

#include <algorithm>

#include "halvoranlink/HalvoranLink.h"
#include "paneldata/structures.h"

namespace commandtest {

void StateRefresh::ConnectAndWatchRequests(
    const std::function<void(panelsim::PanelModel&)>& prepare, panelsim::SimulatorOptions options) {
    StartPanel(options);
    if (prepare)
        prepare(panel_->model());
    ASSERT_EQ(Connect(), 1);
    WatchRequests();
}

void StateRefresh::WatchRequests() {
    // The hook already in place is kept and still decides the result; with none, the result is
    // false. A second call would wrap the first and note each request twice.
    panelsim::PanelSimulator::FrameHook commands = panel_->frameHook();
    panel_->SetFrameHook(
        [this, commands](panelsim::PanelSimulator& panel, const panelsim::SimFrame& frame) {
            if (panelsim::IsStatesRequest(frame)) {
                std::lock_guard<std::mutex> guard(lock_);
                requests_.push_back(Clock::now());
            }
            return commands && commands(panel, frame);
        });
}

std::vector<StateRefresh::Clock::time_point> StateRefresh::Requests() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

size_t StateRefresh::RequestsBetween(Clock::time_point from, Clock::time_point to) const {
    const std::vector<Clock::time_point> requests = Requests();
    return size_t(std::count_if(requests.begin(), requests.end(),
                                [&](Clock::time_point t) { return t >= from && t <= to; }));
}

void StateRefresh::PanelChanges(uint32_t offset, uint32_t value) {
    panel_->model().WriteU32(paneldata::kBUS_BSTAT, offset, value);
    ASSERT_TRUE(panel_->SendWord(paneldata::kBUS_BSTAT, uint16_t(offset), 4, value));
}

bool StateRefresh::WaitForLost(int count, Clock::time_point* when,
                               std::chrono::milliseconds timeout) {
    const bool lost = Eventually(
        [&] { return panel_->faults().FramesLost() + panel_->faults().FramesBroken() >= count; },
        timeout);
    // Set on a timeout too, so it marks a loss only when the result is true.
    if (when != nullptr)
        *when = Clock::now();
    return lost;
}

}  // namespace commandtest
