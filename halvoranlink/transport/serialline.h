#pragma once
// What the serial and the modem transports share: a serial device of the port table in raw
// mode, the bytes waiting on it, and writes in pieces of 64 bytes.

#include <termios.h>

#include <cstdint>

namespace halvoranlink {

struct SerialLineSettings {
    speed_t speed = B115200;
    // RTS/CTS output flow control (the modem's; termios has no DSR flow control).
    bool hardwareFlow = false;
    // Raise DTR and RTS where the device has modem lines (a pseudo-terminal has none).
    bool raiseModemLines = false;
};

// Opens entry port of the serial port table, non-blocking, 8N1 raw at the given speed;
// -1 when there is no such entry or it cannot be opened or set up.
int OpenSerialLine(int port, const SerialLineSettings& settings);
// The LinkTransport::open result of a serial or modem port: kOpenConnected when it opened,
// kOpenInvalid when the port table has no such entry, else kOpenFailed.
int SerialOpenResult(bool opened, int port);
// Bytes waiting; -1 when the device vanished or hung up.
int SerialLineAvailable(int fd);
// Reads what waits, at most size bytes; 0 when nothing does.
int ReadSerialLine(int fd, uint8_t* buffer, unsigned size);
// Writes size bytes in pieces of 64, each waited for; pacing adds 3 ms after each piece.
// False on an error or a stalled line.
bool WriteSerialPieces(int fd, const uint8_t* data, unsigned size, bool pacing);
// Waits up to timeoutMs for input or a hang-up.
void WaitForSerialInput(int fd, int timeoutMs);

}  // namespace halvoranlink
