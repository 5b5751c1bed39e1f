#include "halvoranlink/transport/serialline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "halvoranlink/transport/serialports.h"
#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

namespace {

constexpr unsigned kPieceSize = 64;
constexpr auto kPacingPause = std::chrono::milliseconds(3);
constexpr int kWriteTimeoutMs = 1000;  // for each piece

bool ConfigureLine(int fd, const SerialLineSettings& line) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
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

}  // namespace

int OpenSerialLine(int port, const SerialLineSettings& settings) {
    const std::string path = SerialPortPath(port);
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!isatty(fd) || !ConfigureLine(fd, settings)) {
        ::close(fd);
        return -1;
    }
    if (settings.raiseModemLines)
        RaiseModemLines(fd);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

int SerialOpenResult(bool opened, int port) {
    if (opened)
        return kOpenConnected;
    return SerialPortPath(port).empty() ? kOpenInvalid : kOpenFailed;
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
