/*
 * Creates the simulated panel, connects the library to it and searches the frames the panel
 * received. StartPanel has to run first: it fills panel_, which the frame helpers dereference, and
 * puts the device path into the environment before Connect asks for serial port 1. TearDown
 * removes both again.
 */
#include "halvoranlink/commands/tests/panellink.h"

#include <stdlib.h>

#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "paneldata/fields.h"

namespace commandtest {

// std::dec puts the stream back, or numbers printed after the mask would come out in hex.
void PrintTo(const Request& r, std::ostream* out) {
    *out << "{" << r.structure << ", " << r.offset << ", 0x" << std::hex << r.mask << std::dec << "}";
}

void PanelLink::TearDown() {
    // Disconnecting comes first, while the panel still exists; commands_ goes before panel_
    // because it was built on a reference to it.
    DisconnectCP();
    commands_.reset();
    panel_.reset();
    unsetenv("HALVORANLINK_SERIAL_PORTS");
}

panelsim::PanelSimulator& PanelLink::StartPanel(panelsim::SimulatorOptions options) {
    panel_ = std::make_unique<panelsim::PanelSimulator>(options);
    commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
    setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    return *panel_;
}

int PanelLink::Connect() {
    const int result = ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
    // The simulator records a frame once it has handled it, so keypad 8's registration, which
    // the connect waited on, can still land among the frames a test clears and then counts.
    if (result == 1)
        WaitForFrameAt(paneldata::evt_remote_keypad::kNo,
                       int(paneldata::evt_remote_keypad::Remote_Keypad_Registration_Event));
    return result;
}

std::vector<Request> PanelLink::RequestsLike(const std::vector<Request>& wanted) const {
    std::vector<Request> found;
    for (const panelsim::SimFrame& f : panel_->Received()) {
        for (const Request& w : wanted) {
            if (f.structure == w.structure && f.offset == w.offset) {
                // A frame with a nonzero count carries no set-bits mask; 0xDEADBEEF keeps it in
                // the result, where it fails the comparison with an expected mask.
                found.push_back({f.structure, f.offset, f.count == 0 ? f.value() : 0xDEADBEEF});
                break;
            }
        }
    }
    return found;
}

bool PanelLink::WaitForFrameAt(int structure, int offset, std::chrono::milliseconds timeout,
                               panelsim::SimFrame* found) {
    return panel_->WaitForFrame(
        [&](const panelsim::SimFrame& f) { return f.structure == structure && f.offset == offset; },
        timeout, found);
}

}  // namespace commandtest
