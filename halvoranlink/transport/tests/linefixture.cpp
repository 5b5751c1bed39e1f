/*
 * Puts the simulated panel behind a relay or a modem and connects to it through ConnectToCP. Each
 * start creates the panel first, then the command behaviour and the line, which are both built on
 * it; teardown goes the other way. The environment's serial port list belongs to the modem road
 * and is removed for the relay.
 */
#include "halvoranlink/transport/tests/linefixture.h"

#include <stdlib.h>

#include "halvoranlink/transport/linkwaits.h"

namespace linktest {

void LineTest::SetUp() {
    LinkTest::SetUp();
    halvoranlink::SetLinkWaitScale(kQuickWaits);
}

void LineTest::TearDown() {
    DisconnectCP();  // while the modem still answers the hang-up
    relay_.reset();
    modem_.reset();
    commands_.reset();
    LinkTest::TearDown();
    halvoranlink::SetLinkWaitScale(1);
}

panelsim::RelayServer& LineTest::StartRelay(panelsim::RelayOptions relay,
                                            panelsim::SimulatorOptions panel) {
    StartPanel(panel);
    unsetenv("HALVORANLINK_SERIAL_PORTS");
    commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
    relay_ = std::make_unique<panelsim::RelayServer>(*panel_, std::move(relay));
    return *relay_;
}

panelsim::ModemEmulator& LineTest::StartModem(panelsim::ModemOptions modem,
                                              panelsim::SimulatorOptions panel) {
    StartPanel(panel);
    commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
    modem_ = std::make_unique<panelsim::ModemEmulator>(*panel_, std::move(modem));
    // The device path exists only once the modem does, and the list must be set before
    // ConnectModem asks for port 1.
    setenv("HALVORANLINK_SERIAL_PORTS", modem_->devicePath().c_str(), 1);
    return *modem_;
}

void LineTest::StartLine(Line line, panelsim::SimulatorOptions panel) {
    if (line == Line::kRelay)
        StartRelay({}, panel);
    else
        StartModem({}, panel);
}

int LineTest::ConnectLan(const char* mac, int port, const char* host) {
    // Only a negative port stands for the relay's own, so a test can pass 0.
    return ConnectToCP(LINK_LAN, port < 0 ? relay_->port() : port, host, "1234", mac);
}

int LineTest::ConnectModem(const char* number, bool defeat) {
    return ConnectToCP(LINK_PSTN, defeat ? 1001 : 1, number, "1234", "");
}

int LineTest::ConnectLine(Line line) {
    return line == Line::kRelay ? ConnectLan() : ConnectModem();
}

}  // namespace linktest
