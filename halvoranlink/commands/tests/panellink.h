#pragma once
// The library through its exports against the panel simulator on a pseudo-terminal, offered
// as serial port 1, with the simulator's command, log and configuration behaviour installed.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "halvoranlink/commands/tests/eventrecorder.h"
#include "halvoranlink/tests/eventually.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

namespace commandtest {

using namespace std::chrono_literals;

// A request as the panel received it: structure, offset and the set-bits mask.
struct Request {
    int structure;
    int offset;
    uint32_t mask;
    bool operator==(const Request&) const = default;
};
void PrintTo(const Request& r, std::ostream* out);

// Polls condition until it holds or timeout passes.
using linktest::Eventually;

class PanelLink : public testing::Test {
protected:
    void TearDown() override;
    // Starts the simulator; prepare runs on its model before the library connects.
    panelsim::PanelSimulator& StartPanel(panelsim::SimulatorOptions options = {});
    int Connect();
    // The set-bits frames received (since the last ClearReceived) whose structure and offset
    // are among those of wanted, in order.
    std::vector<Request> RequestsLike(const std::vector<Request>& wanted) const;
    // Waits until the panel received a frame of structure and offset.
    bool WaitForFrameAt(int structure, int offset, std::chrono::milliseconds timeout = 5s,
                        panelsim::SimFrame* found = nullptr);

    EventRecorder recorder_;
    std::unique_ptr<panelsim::PanelSimulator> panel_;
    std::unique_ptr<panelsim::PanelCommands> commands_;
};

}  // namespace commandtest
