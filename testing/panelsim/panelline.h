#pragma once
// A line other than the pseudo-terminal over which the simulated panel talks to the library:
// the relay's TCP connection or the modem's call. While a line is attached to the simulator,
// what the panel sends goes over it, and the line hands what it receives to the simulator.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "testing/panelsim/panelframe.h"

namespace panelsim {

class PanelLine {
public:
    virtual ~PanelLine() = default;
    // Sends bytes from the panel to the library; false when the line is gone or stalls.
    virtual bool Write(const uint8_t* bytes, size_t size) = 0;
    // The silence after which the panel drops a partial frame of the library on this line.
    virtual std::chrono::milliseconds interByteDeadline() const { return kInterByteDeadline; }
};

}  // namespace panelsim
