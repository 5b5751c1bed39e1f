/*
 * Carries the link's bytes over a serial port: one descriptor for the whole process, set raw at
 * 115200 baud, reached through the function table that SerialTransport hands out. Reads, writes
 * and polls take the port lock shared, so one thread can read while another writes; opening and
 * closing take it exclusively and so wait until a write under way is done. With no port open, the
 * available and read calls give 0 and a write gives false.
 */
#include "halvoranlink/rs232link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/serialports.h"

namespace halvoranlink {

namespace {

constexpr unsigned kPieceSize = 64;
constexpr auto kPacingPause = std::chrono::milliseconds(3);
constexpr auto kCloseSettle = std::chrono::milliseconds(100);
constexpr int kWriteTimeoutMs = 1000;  // for each piece

// Guards the descriptor's lifetime: read, write and poll share it, open and close own it.
std::shared_mutex& PortLock() {
    static std::shared_mutex& lock = LibraryObject<std::shared_mutex>();
    return lock;
}
int portFd = -1;
bool writePacing = false;

bool ConfigureLine(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // Eight data bits; CLOCAL ignores the modem control lines and CREAD turns the receiver on.
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 10;
    if (cfsetispeed(&settings, B115200) != 0 || cfsetospeed(&settings, B115200) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// One piece: waits for room and writes all of it; false on an error or a stalled line.
bool WritePiece(int fd, const uint8_t* data, unsigned size) {
    unsigned done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<unsigned>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The output queue is full or the call was interrupted: wait for room, then go on from
        // done. Each such wait has the full second, and a line that takes nothing for that long
        // fails the piece.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kWriteTimeoutMs) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

int OpenPort(int port) {
    const std::string path = SerialPortPath(port);
    if (path.empty())
        return -1;
    // O_NOCTTY keeps the port from becoming the process's controlling terminal; O_NONBLOCK keeps
    // the open from waiting for a carrier and lets a write to a full queue return, so that
    // WritePiece can time it.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A path that opens but is no terminal, such as a plain file, is refused here and its
    // descriptor closed.
    if (!isatty(fd) || !ConfigureLine(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int TransportOpen(int& port, const char*, const char*) {
    return Rs232LinkOpen(port) ? kOpenConnected : kOpenFailed;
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
    // Opening again replaces the port; if the new one fails, portFd is left at -1 and the old one
    // stays closed.
    if (portFd >= 0)
        ::close(portFd);
    portFd = OpenPort(port);
    if (portFd < 0) {
        // The error is recorded after the port lock is released, so others are not held up by it.
        guard.unlock();
        SetLinkError(LINK_ERROR_SERIAL_OPEN, 0, port);
        return false;
    }
    tcflush(portFd, TCIOFLUSH);
    writePacing = NeedsWritePacing();
    return true;
}

// Gives the count of bytes waiting, 0 for a quiet or closed port, and -1 when the line broke,
// which a caller must tell apart from quiet.
int Rs232LinkAvailable() {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    if (portFd < 0)
        return 0;
    pollfd p{portFd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return errno == EINTR ? 0 : -1;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return -1;
    int waiting = 0;
    if (::ioctl(portFd, FIONREAD, &waiting) != 0)
        return -1;
    return waiting;
}

int Rs232LinkRead(uint8_t* buffer, unsigned size) {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    if (portFd < 0 || size == 0)
        return 0;
    const ssize_t n = ::read(portFd, buffer, size);
    // A failed read gives 0 like an empty one; a broken line shows in Rs232LinkAvailable instead.
    return n > 0 ? static_cast<int>(n) : 0;
}

bool Rs232LinkWrite(const uint8_t* data, unsigned size) {
    bool ok = true;
    {
        std::shared_lock<std::shared_mutex> guard(PortLock());
        if (portFd < 0)
            return false;
        // 150 bytes go out as pieces of 64, 64 and 22; the first piece that fails ends the loop.
        for (unsigned start = 0; start < size && ok; start += kPieceSize) {
            const unsigned piece = std::min(kPieceSize, size - start);
            ok = WritePiece(portFd, data + start, piece);
            if (ok && writePacing)
                std::this_thread::sleep_for(kPacingPause);
        }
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
    // Sleeps with the lock already released, and only after a port was really closed.
    std::this_thread::sleep_for(kCloseSettle);
}

void Rs232LinkPurge() {
    std::shared_lock<std::shared_mutex> guard(PortLock());
    if (portFd >= 0)
        tcflush(portFd, TCIOFLUSH);
}

bool NeedsWritePacing() { return false; }

const LinkTransport& SerialTransport() { return kSerialTransport; }

}  // namespace halvoranlink
