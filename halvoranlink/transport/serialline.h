#pragma once
// What the serial and the modem transports share: a serial device of the port table in raw
// mode, the bytes waiting on it, and writes in pieces of 64 bytes.

#include <termios.h>

#include <cstdint>
#include <string>

#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

struct SerialLineSettings {
    speed_t speed = B115200;
    // RTS/CTS output flow control (the modem's; termios has no DSR flow control).
    bool hardwareFlow = false;
    // Raise DTR and RTS where the device has modem lines (a pseudo-terminal has none).
    bool raiseModemLines = false;
};

struct SerialOpening;

// An open serial device, used by this library alone: it holds an exclusive lock on the device
// and has set TIOCEXCL, so another program (or another user of the library) can neither open
// nor use it meanwhile. Close (or the destructor) puts back the line settings found at open,
// ends the exclusive use and closes the device.
class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine() { Close(); }
    SerialLine(SerialLine&& other) noexcept;
    SerialLine& operator=(SerialLine&& other) noexcept;

    // The descriptor; -1 while closed.
    int fd() const { return fd_; }
    void Close();

private:
    friend SerialOpening OpenSerialLine(int port, const SerialLineSettings& settings);

    int fd_ = -1;
    termios found_{};  // the settings found at open
};

struct SerialOpening {
    SerialLine line;           // open when result is kOpenConnected
    int result = kOpenFailed;  // kOpenConnected, kOpenFailed or kOpenInvalid (LinkTransport)
    std::string cause;         // why it failed: the device and the system's cause
};

// Opens entry port of the serial port table, non-blocking, takes it for exclusive use and
// then sets it 8N1 raw at the given speed and empties it. A device another program holds is
// left as it was found, nothing read, written or changed on it. The result is kOpenInvalid
// when another attempt cannot change the outcome (no such entry, no permission, not a
// terminal, locked by another program) and kOpenFailed when it may (busy, vanished).
SerialOpening OpenSerialLine(int port, const SerialLineSettings& settings);
// Bytes waiting; -1 when the device vanished or hung up.
int SerialLineAvailable(int fd);
// Why the line is broken once SerialLineAvailable returned -1: the device and the system's
// cause ("/dev/ttyUSB0: hung up", "/dev/ttyUSB0: Input/output error").
std::string SerialLineLossCause(int fd);
// Reads what waits, at most size bytes; 0 when nothing does.
int ReadSerialLine(int fd, uint8_t* buffer, unsigned size);
// Writes size bytes in pieces of 64, each waited for; pacing adds 3 ms after each piece.
// False on an error or a stalled line.
bool WriteSerialPieces(int fd, const uint8_t* data, unsigned size, bool pacing);
// Waits up to timeoutMs for input or a hang-up.
void WaitForSerialInput(int fd, int timeoutMs);

}  // namespace halvoranlink
