#pragma once
// The PSTN transport of LINK_PSTN: a Hayes modem on a serial port of the port table that
// calls the panel. In command mode the receive thread hands every byte it reads to the
// modem's response text, which the AT dialogue reads; once the call stands the bytes are
// frames again, and the modem's "NO CARRIER" ends the link.

#include <cstddef>
#include <cstdint>
#include <string>

#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

inline constexpr int kModemClosed = 0;
inline constexpr int kModemCommandMode = 1;
inline constexpr int kModemOnline = 2;

// Opens entry port of the serial port table for exclusive use at 19200 baud, 8N1, RTS/CTS
// flow control, DTR and RTS raised; false with error 200, its text naming the device and the
// cause, when that fails (port 0 fails with no error).
bool PstnLinkOpen(int port);
// The AT dialogue and the call; false with error 89, 90, 91 or 201 when it failed, 208 at once
// when the receive thread (which must run: it collects the modem's responses) found the device
// gone.
bool PstnLinkDial(const char* number, bool defeat);
// Bytes waiting; -1 when the device vanished.
int PstnLinkAvailable();
int PstnLinkRead(uint8_t* buffer, unsigned size);
// False without an error before the dialogue began; error 199 when the write failed.
bool PstnLinkWrite(const uint8_t* data, unsigned size);
// With hangUp escapes to command mode and hangs up first. Nothing to do when the port is
// closed; a port open before the dialogue began, or whose device is gone, is closed at once.
void PstnLinkClose(bool hangUp);
void PstnLinkPurge();

// Sends one command; the response text is emptied first (only the receive thread reads).
bool ModemCommand(const std::string& command);
// One response of the modem within timeoutMs, checked every 100 ms.
std::string ModemResponse(int timeoutMs);
// Waits while dispatching the caller's messages.
void PumpWait(int milliseconds);
int ModemState();

// The receive thread's modem text mode: in command mode the bytes read become the modem's
// response text (true); otherwise they are the parser's (false).
bool TakeModemText(const uint8_t* bytes, size_t size);

const LinkTransport& ModemTransport();

}  // namespace halvoranlink
