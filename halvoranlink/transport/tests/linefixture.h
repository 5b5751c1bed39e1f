#pragma once
// The panel simulator reached through the relay server (LINK_LAN over loopback TCP) or the
// modem emulator (LINK_PSTN over a second pseudo-terminal, offered as serial port 1), with the
// simulator's command behaviour installed and the dialogues' long waits scaled down.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "halvoranlink/tests/linkfixture.h"
#include "testing/panelsim/modememulator.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/relayserver.h"

namespace linktest {

// The relay's 1000 ms pauses become 20 ms, the modem's 60 s call 1.2 s, and so on.
inline constexpr double kQuickWaits = 0.02;
inline constexpr const char* kMac = "0011AABBCCDD";
inline constexpr const char* kNumber = "5551234";

enum class Line { kRelay, kModem };

class LineTest : public LinkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A panel behind a relay on a free loopback port.
    panelsim::RelayServer& StartRelay(panelsim::RelayOptions relay = {},
                                      panelsim::SimulatorOptions panel = {});
    // A panel behind a modem, offered as serial port 1.
    panelsim::ModemEmulator& StartModem(panelsim::ModemOptions modem = {},
                                        panelsim::SimulatorOptions panel = {});
    void StartLine(Line line, panelsim::SimulatorOptions panel = {});

    // ConnectToCP through the relay (port -1: the relay's own port).
    int ConnectLan(const char* mac = kMac, int port = -1, const char* host = "127.0.0.1");
    // ConnectToCP through the modem; defeat asks for the answering-machine defeat.
    int ConnectModem(const char* number = kNumber, bool defeat = false);
    int ConnectLine(Line line);

    std::unique_ptr<panelsim::PanelCommands> commands_;
    std::unique_ptr<panelsim::RelayServer> relay_;
    std::unique_ptr<panelsim::ModemEmulator> modem_;
};

}  // namespace linktest
