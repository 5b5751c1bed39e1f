#pragma once
// The LAN transport of LINK_LAN: a TCP connection to the Pontrel relay, which names the panel
// by its MAC address in a short text dialogue and then carries the panel's frames both ways.
// On TCP port 23 the stream is telnet: its commands are filtered out and answered.

#include <cstdint>

#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

// Connects to host:port and runs the relay dialogue. Returns kOpenConnected (the link
// stands), kOpenPortChanged (the relay named another port, now in port), kOpenInvalid (a MAC
// address, host or port that cannot be used: 202, 203, 204) or kOpenFailed, with the last
// error set (202 or 11).
int EthernetLinkConnect(const char* host, int* port, const char* mac);
// Bytes waiting; -1 when the relay closed the connection or it broke.
int EthernetLinkAvailable();
// Reads at most size waiting bytes (telnet commands taken out on port 23).
int EthernetLinkRead(uint8_t* buffer, unsigned size);
// Sends every byte; false with error 199 when that failed, false without an error when no
// link stands; size 0 sends nothing and is true.
bool EthernetLinkWrite(const uint8_t* data, unsigned size);
// Shuts the sending side, discards what the relay still sends until it closes (or a
// time-out), and closes the connection.
void EthernetLinkClose();

const LinkTransport& LanTransport();

}  // namespace halvoranlink
