#pragma once
// What the benchmarks of a faulty line share: their command line ([--relay] [runs] [one byte
// in]) and a fresh simulated panel that sends at 115200 baud, reached over a serial line (the
// panel's pseudo-terminal as serial port 1) or, with relay, through the relay on loopback TCP.

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "halvoranlink/HalvoranLink.h"
#include "testing/panelsim/panelsimulator.h"
#include "testing/panelsim/relayserver.h"

namespace bench {

struct FaultRuns {
    bool relay = false;
    int runs = 20;
    unsigned oneIn = 10000;
};

inline FaultRuns ParseFaultRuns(int argc, char** argv) {
    FaultRuns r;
    r.relay = argc > 1 && strcmp(argv[1], "--relay") == 0;
    if (r.relay) {
        --argc;
        ++argv;
    }
    if (argc > 1)
        r.runs = std::max(1, atoi(argv[1]));
    if (argc > 2)
        r.oneIn = unsigned(std::max(1, atoi(argv[2])));
    return r;
}

class LinePanel {
public:
    // options.baud is set to 115200.
    LinePanel(bool relay, panelsim::SimulatorOptions options) : relay_(relay) {
        options.baud = 115200;
        panel_ = std::make_unique<panelsim::PanelSimulator>(options);
        if (relay)
            server_ = std::make_unique<panelsim::RelayServer>(*panel_);
        else
            setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    }
    panelsim::PanelSimulator& panel() { return *panel_; }
    int Connect() {
        return relay_ ? ConnectToCP(LINK_LAN, server_->port(), "127.0.0.1", "1234", "0011AABBCCDD")
                      : ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
    }

private:
    bool relay_;
    std::unique_ptr<panelsim::PanelSimulator> panel_;
    std::unique_ptr<panelsim::RelayServer> server_;  // destroyed before the panel it carries
};

}  // namespace bench
