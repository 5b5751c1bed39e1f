#pragma once
// The serial transport of LINK_SERIAL: a panel on an RS-232 port or a USB serial adaptor,
// raw mode at 115200 baud, 8N1. It knows nothing of frames.

#include <cstdint>

#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

// Opens entry port of the serial port table for exclusive use; false with error 198, its text
// naming the device and the cause, when that fails (port 0 fails with no error).
bool Rs232LinkOpen(int port);
// Bytes waiting; -1 when the device vanished or hung up.
int Rs232LinkAvailable();
int Rs232LinkRead(uint8_t* buffer, unsigned size);
// Writes in pieces of 64 bytes (paced when NeedsWritePacing said so); error 199 on failure.
bool Rs232LinkWrite(const uint8_t* data, unsigned size);
// Closes an open port and then waits 100 ms; nothing when none is open.
void Rs232LinkClose();
// Drops what waits in both directions.
void Rs232LinkPurge();
// Whether long writes need a pause after each 64-byte piece: no serial driver here needs it.
bool NeedsWritePacing();

const LinkTransport& SerialTransport();

}  // namespace halvoranlink
