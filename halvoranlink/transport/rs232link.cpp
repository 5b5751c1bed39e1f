#include "halvoranlink/transport/rs232link.h"

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/transport/serialline.h"

namespace halvoranlink {

namespace {

constexpr auto kCloseSettle = std::chrono::milliseconds(100);

// Guards the descriptor's lifetime: read, write and poll share it, open and close own it.
std::shared_mutex& PortLock() {
    static std::shared_mutex& lock = LibraryObject<std::shared_mutex>();
    return lock;
}
int portFd = -1;
bool writePacing = false;

int TransportOpen(int& port, const char*, const char*) {
    return SerialOpenResult(Rs232LinkOpen(port), port);
}

int TransportDescriptor() {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    return portFd;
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
};

}  // namespace

bool Rs232LinkOpen(int port) {
    if (port == 0)
        return false;
    std::unique_lock<std::shared_mutex> guard(PortLock());
    if (portFd >= 0)
        ::close(portFd);
    portFd = OpenSerialLine(port, SerialLineSettings{});
    if (portFd < 0) {
        guard.unlock();
        SetLinkError(LINK_ERROR_SERIAL_OPEN, 0, port);
        return false;
    }
    writePacing = NeedsWritePacing();
    return true;
}

int Rs232LinkAvailable() {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    return portFd < 0 ? 0 : SerialLineAvailable(portFd);
}

int Rs232LinkRead(uint8_t* buffer, unsigned size) {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    return portFd < 0 ? 0 : ReadSerialLine(portFd, buffer, size);
}

bool Rs232LinkWrite(const uint8_t* data, unsigned size) {
    bool ok;
    {
        std::shared_lock<std::shared_mutex> guard(PortLock());
        if (portFd < 0)
            return false;
        ok = WriteSerialPieces(portFd, data, size, writePacing);
    }
    if (!ok)
        SetLinkError(LINK_ERROR_SEND, 3);
    return ok;
}

void Rs232LinkClose() {
    {
        std::unique_lock<std::shared_mutex> guard(PortLock());
        if (portFd < 0)
            return;
        ::close(portFd);
        portFd = -1;
    }
    std::this_thread::sleep_for(kCloseSettle);
}

void Rs232LinkPurge() {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    if (portFd >= 0)
        tcflush(portFd, TCIOFLUSH);
}

bool NeedsWritePacing() {
    return false;
}

const LinkTransport& SerialTransport() {
    return kSerialTransport;
}

}  // namespace halvoranlink
