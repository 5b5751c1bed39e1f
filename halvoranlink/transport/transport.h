#pragma once
// One interface for every way to reach a panel: a table of functions per transport (serial,
// LAN, modem, and the memory transport of the tests), chosen by the connection's LinkType.
// The frame codec above it sees bytes only, never a descriptor.

#include <cstdint>
#include <string>

namespace halvoranlink {

// Results of LinkTransport::open.
inline constexpr int kOpenFailed = 0;
inline constexpr int kOpenPortChanged = 1;  // the relay named another port; try again on it
inline constexpr int kOpenConnected = 2;
// The arguments can never open a link (a port not in the port table, a LAN port, host or MAC
// address that is not valid): no further attempt is made. The last error is set as for
// kOpenFailed.
inline constexpr int kOpenInvalid = 3;

struct LinkTransport {
    const char* name;
    // Opens the link (port may be changed by a relay); kOpenFailed or kOpenInvalid with the
    // last error set.
    int (*open)(int& port, const char* address, const char* mac);
    // Bytes waiting; 0 none; -1 the link is broken.
    int (*available)();
    // Reads at most size waiting bytes; returns how many were read.
    int (*read)(uint8_t* buffer, unsigned size);
    // Writes all size bytes; false (with the last error set) when that failed.
    bool (*write)(const uint8_t* data, unsigned size);
    // Closes the link if it is open. Safe while another thread is inside read or write, and
    // every call after it finds the link closed (0 bytes, write refused).
    void (*close)();
    // Optional: waits up to timeoutMs for bytes or a broken link, for a transport without a
    // descriptor. nullptr: the thread sleeps 1 ms per turn.
    void (*wait)(int timeoutMs);
    // Optional: the descriptor the receive thread polls for input and hang-up while the link
    // is open; -1 when there is none (then the thread falls back to wait). The transport keeps
    // it open until close; the thread never reads or closes it itself.
    int (*descriptor)();
    // Optional: what follows the opening before the log-in (the modem's call); false with the
    // last error set when it failed.
    bool (*dial)(const char* address, bool defeat);
    // Optional: why the link is broken, once available returned -1 (the system's cause, such
    // as a device that hung up or a connection reset); empty when nothing tells.
    std::string (*lossCause)();
};

// The transport of a LinkType: LINK_SERIAL, LINK_PSTN, anything else LAN. nullptr while the
// transport is not built into the library.
const LinkTransport* TransportForLinkType(int linkType);

// A transport that takes the place of every LinkType's (the memory transport of the tests);
// nullptr restores the normal choice.
void SetTransportOverride(const LinkTransport* transport);
const LinkTransport* TransportOverride();

// The transport in use for the current or last connection (set by ConnectToCP).
const LinkTransport* ActiveTransport();
void SetActiveTransport(const LinkTransport* transport);

// Dispatch to the active transport. LinkRead and LinkWrite do nothing while no panel is
// connected; LinkAvailable always asks the transport (-1 when there is none).
int LinkAvailable();
// The active transport's cause of a broken link (LinkTransport::lossCause); empty without one.
std::string LinkLossCause();
int LinkRead(uint8_t* buffer, unsigned size);
bool LinkWrite(const uint8_t* data, uint16_t length);
// Ends everything that runs on the link (the receive thread first), then closes the transport.
void LinkClose();

}  // namespace halvoranlink
