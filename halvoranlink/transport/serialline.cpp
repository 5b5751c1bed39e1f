#include "halvoranlink/transport/serialline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "halvoranlink/transport/permissionadvice.h"
#include "halvoranlink/transport/serialports.h"
#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

namespace {

constexpr unsigned kPieceSize = 64;
constexpr auto kPacingPause = std::chrono::milliseconds(3);
constexpr int kWriteTimeoutMs = 1000;  // for each piece

// Sets the line raw from the settings found at open; only the line's own values change.
bool ConfigureLine(int fd, const termios& found, const SerialLineSettings& line) {
    termios settings = found;
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    if (line.hardwareFlow)
        settings.c_cflag |= CRTSCTS;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 10;
    if (cfsetispeed(&settings, line.speed) != 0 || cfsetospeed(&settings, line.speed) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// DTR and RTS up on a device with modem lines; a device without them (a pseudo-terminal)
// refuses the request, which is no fault.
void RaiseModemLines(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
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
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kWriteTimeoutMs) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return true;
}

// A refusal by the lock: another holder of the device (not a system error number).
constexpr int kHeldByAnother = -1;

std::string NoSuchPortCause() {
    const size_t ports = SerialPortTable().size();
    if (ports == 0)
        return "no such port: no serial port found";
    return "no such port: " + std::to_string(ports) +
           (ports == 1 ? " serial port found" : " serial ports found");
}

// Fills in why path cannot be used (error: a system error number, or kHeldByAnother) and
// whether another attempt may change that.
SerialOpening Refused(SerialOpening opening, const std::string& path, int error) {
    opening.result = kOpenFailed;
    switch (error) {
        case kHeldByAnother:
            // Another program (this library in another process, a terminal program) has the
            // line for as long as its link lasts: refused at once.
            opening.cause = path + ": in use by another program";
            opening.result = kOpenInvalid;
            break;
        case EBUSY:
            opening.cause = path + ": " + std::strerror(error) + "; in use by another program";
            break;
        case EACCES:
        case EPERM:
            opening.cause = path + ": " + std::strerror(error) + PermissionAdvice(path);
            opening.result = kOpenInvalid;
            break;
        case ENOTTY:
            opening.cause = path + ": not a serial device";
            opening.result = kOpenInvalid;
            break;
        default:
            opening.cause = path + ": " + std::strerror(error);
            break;
    }
    return opening;
}

}  // namespace

SerialLine::SerialLine(SerialLine&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), found_(other.found_) {}

SerialLine& SerialLine::operator=(SerialLine&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        found_ = other.found_;
    }
    return *this;
}

void SerialLine::Close() {
    if (fd_ < 0)
        return;
    tcsetattr(fd_, TCSANOW, &found_);
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // which ends the lock too
    fd_ = -1;
}

SerialOpening OpenSerialLine(int port, const SerialLineSettings& settings) {
    SerialOpening opening;
    const std::string path = SerialPortPath(port);
    if (path.empty()) {
        opening.result = kOpenInvalid;
        opening.cause = NoSuchPortCause();
        return opening;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refused(std::move(opening), path, errno);
    // Reading the settings changes nothing; it also tells a terminal from anything else.
    termios found{};
    if (tcgetattr(fd, &found) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(std::move(opening), path, error == EINVAL ? ENOTTY : error);
    }
    // Exclusive use before the line is touched: a device another program holds is left as it
    // was found.
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(std::move(opening), path, error == EWOULDBLOCK ? kHeldByAnother : error);
    }
    SerialLine& line = opening.line;
    line.fd_ = fd;
    line.found_ = found;
    if (::ioctl(fd, TIOCEXCL) != 0 || !ConfigureLine(fd, found, settings)) {
        const int error = errno;
        line.Close();
        return Refused(std::move(opening), path, error);
    }
    if (settings.raiseModemLines)
        RaiseModemLines(fd);
    tcflush(fd, TCIOFLUSH);
    opening.result = kOpenConnected;
    return opening;
}

int SerialLineAvailable(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return errno == EINTR ? 0 : -1;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return -1;
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0)
        return -1;
    return waiting;
}

std::string SerialLineLossCause(int fd) {
    // The device's path as the descriptor names it; a node removed since (a pseudo-terminal
    // whose other side closed) is named as it was.
    char path[256];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    std::string device = length > 0 ? std::string(path, size_t(length)) : "";
    const std::string removed = " (deleted)";
    if (device.size() > removed.size() && device.ends_with(removed))
        device.resize(device.size() - removed.size());
    if (!device.empty())
        device += ": ";
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return device + std::strerror(errno);
    if (p.revents & POLLNVAL)
        return device + "not open";
    if (p.revents & POLLHUP)
        return device + "hung up";
    if ((p.revents & POLLERR) == 0) {
        int waiting = 0;
        return ::ioctl(fd, FIONREAD, &waiting) == 0 ? std::string()
                                                     : device + std::strerror(errno);
    }
    // The error the device reports: a read gives it (the line is broken, nothing is lost).
    uint8_t byte;
    if (::read(fd, &byte, 1) < 0)
        return device + std::strerror(errno);
    return device + "device error";
}

int ReadSerialLine(int fd, uint8_t* buffer, unsigned size) {
    if (size == 0)
        return 0;
    const ssize_t n = ::read(fd, buffer, size);
    return n > 0 ? static_cast<int>(n) : 0;
}

bool WriteSerialPieces(int fd, const uint8_t* data, unsigned size, bool pacing) {
    for (unsigned start = 0; start < size; start += kPieceSize) {
        const unsigned piece = std::min(kPieceSize, size - start);
        if (!WritePiece(fd, data + start, piece))
            return false;
        if (pacing)
            std::this_thread::sleep_for(kPacingPause);
    }
    return true;
}

void WaitForSerialInput(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
}

}  // namespace halvoranlink
