/*
 * Keeps one serial line for the whole library and offers it both as plain functions and as a
 * LinkTransport table. The line is reached only under the shared lock, so transfers may run side
 * by side, while opening and closing wait for them to end. With no line open, reads give 0 and
 * writes fail. Errors are set after the lock is released.
 */
#include "halvoranlink/transport/rs232link.h"

#include <termios.h>

#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/transport/serialline.h"

namespace halvoranlink {

namespace {

constexpr auto kCloseSettle = std::chrono::milliseconds(100);

struct SerialPort {
    // Guards the line's lifetime: read, write and poll share it, open and close own it.
    std::shared_mutex lock;
    SerialLine line;
    bool writePacing = false;
};

// Kept until the library's unload has closed the port.
SerialPort& Port() {
    static SerialPort& port = LibraryObject<SerialPort>();
    return port;
}

// The LinkTransport::open result; error 198 with the device and the cause when it failed.
int OpenPort(int port) {
    std::unique_lock<std::shared_mutex> guard(Port().lock);
    // The old line goes first: its exclusive lock would refuse a second opening of the same
    // device, even from this process. A failed open therefore leaves no line open.
    Port().line.Close();
    SerialOpening opening = OpenSerialLine(port, SerialLineSettings{});
    if (opening.result != kOpenConnected) {
        guard.unlock();
        SetLinkError(LINK_ERROR_SERIAL_OPEN, 1, port, opening.cause.c_str());
        return opening.result;
    }
    // The move leaves the temporary closed, so its destructor does not close the descriptor now in
    // use.
    Port().line = std::move(opening.line);
    Port().writePacing = NeedsWritePacing();
    return kOpenConnected;
}

int TransportOpen(int& port, const char*, const char*) {
    return OpenPort(port);
}

int TransportDescriptor() {
    std::shared_lock<std::shared_mutex> guard(Port().lock);
    return Port().line.fd();
}

std::string TransportLossCause() {
    std::shared_lock<std::shared_mutex> guard(Port().lock);
    return Port().line.fd() < 0 ? std::string() : SerialLineLossCause(Port().line.fd());
}

const LinkTransport kSerialTransport = {
    .name = "serial",
    .open = TransportOpen,
    .available = Rs232LinkAvailable,
    .read = Rs232LinkRead,
    .write = Rs232LinkWrite,
    .close = Rs232LinkClose,
    .wait = nullptr,
    .descriptor = TransportDescriptor,
    .dial = nullptr,
    .lossCause = TransportLossCause,
};

}  // namespace

bool Rs232LinkOpen(int port) {
    // Returns before OpenPort is reached, so a line already open stays open.
    if (port == 0)
        return false;
    return OpenPort(port) == kOpenConnected;
}

int Rs232LinkAvailable() {
    std::shared_lock<std::shared_mutex> guard(Port().lock);
    const int fd = Port().line.fd();
    return fd < 0 ? 0 : SerialLineAvailable(fd);
}

int Rs232LinkRead(uint8_t* buffer, unsigned size) {
    std::shared_lock<std::shared_mutex> guard(Port().lock);
    const int fd = Port().line.fd();
    // 0 also stands for a failed read; a broken line shows as -1 from Rs232LinkAvailable instead.
    return fd < 0 ? 0 : ReadSerialLine(fd, buffer, size);
}

bool Rs232LinkWrite(const uint8_t* data, unsigned size) {
    bool ok;
    {
        std::shared_lock<std::shared_mutex> guard(Port().lock);
        const int fd = Port().line.fd();
        if (fd < 0)
            return false;
        // The shared lock is held until the last piece is out, so a close cannot take the
        // descriptor away midway; 150 bytes go as 64, 64 and 22.
        ok = WriteSerialPieces(fd, data, size, Port().writePacing);
    }
    if (!ok)
        SetLinkError(LINK_ERROR_SEND, 3);
    return ok;
}

void Rs232LinkClose() {
    {
        std::unique_lock<std::shared_mutex> guard(Port().lock);
        if (Port().line.fd() < 0)
            return;
        Port().line.Close();
    }
    // The wait runs with the lock released, and only after a line was really closed.
    std::this_thread::sleep_for(kCloseSettle);
}

void Rs232LinkPurge() {
    std::shared_lock<std::shared_mutex> guard(Port().lock);
    if (Port().line.fd() >= 0)
        tcflush(Port().line.fd(), TCIOFLUSH);
}

bool NeedsWritePacing() {
    return false;
}

const LinkTransport& SerialTransport() {
    return kSerialTransport;
}

}  // namespace halvoranlink
