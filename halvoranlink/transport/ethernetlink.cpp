/*
 * Carries the panel link over one TCP socket held in a process-wide LanLink. Connecting first
 * closes any standing link, then tries the host's addresses, runs the relay dialogue on the still
 * private socket and publishes it only when that succeeds. Reads, writes, waits and polls share
 * the lifetime lock, while connect and close own it to swap the descriptor. The waits of the
 * connect, the dialogue and the closing drain are cut into short steps so that the caller's
 * messages are still dispatched. On port 23 each read passes through the telnet filter, whose
 * answers share the send lock with ordinary writes.
 */
#include "halvoranlink/transport/ethernetlink.h"

#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/trace.h"
#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/relaydialogue.h"
#include "halvoranlink/transport/telnetfilter.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kRelayPause{1000};
// A relay that does not answer a step within this time is judged on what came.
constexpr milliseconds kRelayReceiveTimeout{5000};
// A relay that does not close its side after ours is left after this time.
constexpr milliseconds kCloseDrainTimeout{2000};
// A connect the network does not answer (about what a blocking Winsock connect waits).
constexpr milliseconds kConnectTimeout{21000};
constexpr int kSendStallMs = 5000;
constexpr int kStepMs = 10;
constexpr int kTelnetPort = 23;
constexpr int kHighestPort = 65535;
constexpr size_t kDrainBlock = 50;

// Texts of code 202.
constexpr int kInvalidMac = 0;
constexpr int kNoMemory = 1;
constexpr int kNoSocket = 2;
constexpr int kCannotConnect = 3;
// Text of code 199.
constexpr int kSendNotCompleted = 1;

struct LanLink {
    // Guards fd, port and telnet: read, write, wait and poll share it; connect and close own
    // it. Taken before sendLock.
    std::shared_mutex lifetime;
    // -1 means that no link stands; the functions test it under the lifetime lock before they use
    // the socket.
    int fd = -1;
    int port = 0;
    TelnetCarry telnet;  // the receive thread's alone while the link stands
    // One whole send at a time, so telnet answers and frames never interleave.
    std::mutex sendLock;
};

// Kept until the library's unload has closed the link.
LanLink& Lan() {
    static LanLink& link = LibraryObject<LanLink>();
    return link;
}

// Gives one poll step, not the whole remainder, so that messages are dispatched about every 10 ms.
// With 3 s left it returns 10, with 4 ms left 4, and past the deadline 0; a negative value would
// make poll wait without end.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, kStepMs));
}

// Sends all bytes; 0 or the errno of the failure.
int SendAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a connection closed by the other side into EPIPE; without it SIGPIPE
        // would by default end the whole program.
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        pollfd p{fd, POLLOUT, 0};
        // The socket is non-blocking, so a full send buffer is waited out here. The 5 s start anew
        // with every poll: a slow send that keeps moving may take longer in all, and only a stall
        // gives ETIMEDOUT.
        const int ready = ::poll(&p, 1, kSendStallMs);
        if (ready == 0)
            return ETIMEDOUT;
        if (ready < 0 && errno != EINTR)
            return errno;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return EPIPE;
    }
    return 0;
}

// A non-blocking connect, waited for while the caller's messages are dispatched; 0 or errno.
int ConnectWithPump(int fd, const sockaddr* address, socklen_t length) {
    if (::connect(fd, address, length) == 0)
        return 0;
    // In both cases the connect goes on in the background, so it must be waited for and not
    // started again.
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    // Every address gets the full 21 s. This wait does not pass through LinkWait, so the tests'
    // scale leaves it unchanged.
    const Clock::time_point deadline = Clock::now() + kConnectTimeout;
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready > 0) {
            // Being writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
            // connected.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                return errno;
            return error;
        }
        if (ready < 0 && errno != EINTR)
            return errno;
        if (Clock::now() >= deadline)
            return ETIMEDOUT;
        PumpOneMessage();
    }
}

void CloseBoth(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// Each address of host in turn; the connected socket, or -1 with the last error set.
int ConnectSocket(const char* host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0) {
        // The last argument here is getaddrinfo's own result code, while a failed connect below
        // passes an errno with the same text.
        SetLinkError(LINK_ERROR_LAN, kCannotConnect, host, port, resolved);
        return -1;
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
    // A failed address sets its error and the loop goes on, so when none connects the caller sees
    // the error of the last address tried.
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            SetLinkError(LINK_ERROR_LAN, kNoSocket, errno);
            continue;
        }
        const int error = ConnectWithPump(fd, a->ai_addr, a->ai_addrlen);
        if (error == 0)
            return fd;
        CloseBoth(fd);
        SetLinkError(LINK_ERROR_LAN, kCannotConnect, host, port, error);
    }
    return -1;
}

// The relay dialogue over the socket, each wait dispatching the caller's messages.
class SocketChannel : public RelayChannel {
public:
    // Borrows the socket; Connect keeps it and closes it when the dialogue does not end in a
    // connection.
    explicit SocketChannel(int fd) : fd_(fd) {}

    void Send(std::string_view text) override {
        SendAll(fd_, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    // Reads until max bytes are in, but settles for complete bytes once nothing more is waiting.
    // With max 40 and complete 10, a 12-byte answer returns as soon as the socket runs empty,
    // while 8 bytes return only at the time-out or when the relay closes.
    std::string Receive(size_t max, size_t complete) override {
        std::string text;
        const Clock::time_point deadline = Clock::now() + LinkWait(kRelayReceiveTimeout);
        while (text.size() < max) {
            char block[16];
            const ssize_t n = ::recv(fd_, block, std::min(sizeof block, max - text.size()), 0);
            if (n > 0) {
                text.append(block, size_t(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                break;  // the relay closed or the connection broke
            if (text.size() >= complete || Clock::now() >= deadline)
                break;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, RemainingMs(deadline));
            PumpOneMessage();
        }
        return text;
    }

    void Pause() override { SleepWithPump(LinkWait(kRelayPause)); }

private:
    int fd_;
};

// Discards what the relay still sends until it closes its side or the time-out passes.
void DrainUntilClosed(int fd) {
    const Clock::time_point deadline = Clock::now() + LinkWait(kCloseDrainTimeout);
    for (;;) {
        uint8_t block[kDrainBlock];
        const ssize_t n = ::recv(fd, block, sizeof block, 0);
        if (n > 0)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return;
        if (Clock::now() >= deadline)
            return;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, RemainingMs(deadline));
        PumpOneMessage();
    }
}

void TraceSubnegotiation(const std::vector<uint8_t>& command) {
    std::string hex;
    for (uint8_t b : command) {
        char digits[4];
        std::snprintf(digits, sizeof digits, " %02X", unsigned(b));
        hex += digits;
    }
    Trace("HalvoranLink: telnet subnegotiation:%s\n", hex.c_str());
}

// Port 23: takes the telnet commands out of the bytes read and answers them in one send.
int FilterTelnetBlock(LanLink& lan, uint8_t* buffer, size_t size) {
    const TelnetOutput out = FilterTelnet(lan.telnet, buffer, size);
    for (const std::vector<uint8_t>& command : out.subnegotiations) TraceSubnegotiation(command);
    if (!out.reply.empty()) {
        // EthernetLinkRead already holds lifetime here, which keeps the order of lifetime before
        // sendLock.
        std::lock_guard<std::mutex> send(lan.sendLock);
        SendAll(lan.fd, out.reply.data(), out.reply.size());
    }
    std::copy(out.data.begin(), out.data.end(), buffer);
    // A block that leaves no data after filtering gives 0, the same as a read that found nothing.
    return int(out.data.size());
}

int TransportOpen(int& port, const char* address, const char* mac) {
    // Passes the caller's own port on by address, so that a port named by the relay gets back to
    // it.
    return EthernetLinkConnect(address, &port, mac);
}

void TransportWait(int timeoutMs) {
    std::shared_lock<std::shared_mutex> guard(Lan().lifetime);
    if (Lan().fd < 0)
        return;
    // The shared lock is held through the poll, so a close has to wait for it and the descriptor
    // cannot be closed, and its number reused, under the poll.
    pollfd p{Lan().fd, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
}

int TransportDescriptor() {
    std::shared_lock<std::shared_mutex> guard(Lan().lifetime);
    return Lan().fd;
}

// The socket's pending error (a reset, a network gone), else the relay's close.
std::string TransportLossCause() {
    std::shared_lock<std::shared_mutex> guard(Lan().lifetime);
    const int fd = Lan().fd;
    if (fd < 0)
        return {};
    int error = 0;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it, so a second call may no longer find the same cause.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error == 0) {
        uint8_t byte;
        // MSG_PEEK leaves a waiting byte for the reader; a result of 0 is the end of the stream.
        if (::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            return "the relay closed the connection";
        error = errno;
    }
    return error == 0 || error == EAGAIN ? std::string() : std::string(std::strerror(error));
}

const LinkTransport kLanTransport = {
    .name = "lan",
    .open = TransportOpen,
    .available = EthernetLinkAvailable,
    .read = EthernetLinkRead,
    .write = EthernetLinkWrite,
    .close = EthernetLinkClose,
    .wait = TransportWait,
    .descriptor = TransportDescriptor,
    .dial = nullptr,
    .lossCause = TransportLossCause,
};

int Connect(const char* host, int* port, const char* mac) {
    // The arguments are checked before any socket exists, the MAC address first: when several are
    // bad, its error is the one reported.
    if (!IsValidMacText(mac)) {
        SetLinkError(LINK_ERROR_LAN, kInvalidMac);
        return kOpenInvalid;
    }
    if (host == nullptr || *host == '\0') {
        SetLinkError(LINK_ERROR_HOST_INVALID);
        return kOpenInvalid;
    }
    if (port == nullptr || *port <= 0 || *port > kHighestPort) {
        SetLinkError(LINK_ERROR_PORT_UNDEFINED);
        return kOpenInvalid;
    }
    const int fd = ConnectSocket(host, *port);
    if (fd < 0)
        return kOpenFailed;
    SocketChannel relay(fd);
    const int result = RunRelayDialogue(relay, host, *port, MacDigits(mac));
    // A changed port ends here too: this socket is closed, and calling again with the new port is
    // left to the caller.
    if (result != kOpenConnected) {
        CloseBoth(fd);
        return result;
    }
    // Until this point fd is -1 for the other functions, so the receive side cannot take bytes of
    // the dialogue. The telnet state starts empty because a carry belongs to one stream only.
    std::unique_lock<std::shared_mutex> guard(Lan().lifetime);
    Lan().fd = fd;
    Lan().port = *port;
    Lan().telnet = TelnetCarry{};
    return kOpenConnected;
}

}  // namespace

int EthernetLinkConnect(const char* host, int* port, const char* mac) {
    // The old link goes down first, even when the new arguments are then refused.
    EthernetLinkClose();
    try {
        return Connect(host, port, mac);
    } catch (const std::bad_alloc&) {
        SetLinkError(LINK_ERROR_LAN, kNoMemory);
        return kOpenFailed;
    }
}

int EthernetLinkAvailable() {
    std::shared_lock<std::shared_mutex> guard(Lan().lifetime);
    const int fd = Lan().fd;
    if (fd < 0)
        return 0;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return errno == EINTR ? 0 : -1;
    if (p.revents == 0)
        return 0;
    int waiting = 0;
    // Bytes that arrived before the relay closed are still counted, so the reader gets them all
    // before the result turns to -1.
    if ((p.revents & POLLIN) && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
        return waiting;
    // Readable with nothing to read: the relay closed; or the connection broke.
    return -1;
}

int EthernetLinkRead(uint8_t* buffer, unsigned size) {
    std::shared_lock<std::shared_mutex> guard(Lan().lifetime);
    LanLink& lan = Lan();
    if (lan.fd < 0 || size == 0)
        return 0;
    const ssize_t n = ::recv(lan.fd, buffer, size, 0);
    // Nothing waiting, a close and an error all read as 0; a loss shows in EthernetLinkAvailable
    // instead.
    if (n <= 0)
        return 0;
    if (lan.port != kTelnetPort)
        return int(n);
    return FilterTelnetBlock(lan, buffer, size_t(n));
}

bool EthernetLinkWrite(const uint8_t* data, unsigned size) {
    int error;
    {
        std::shared_lock<std::shared_mutex> guard(Lan().lifetime);
        if (Lan().fd < 0)
            return false;
        if (size == 0)
            return true;
        std::lock_guard<std::mutex> send(Lan().sendLock);
        error = SendAll(Lan().fd, data, size);
    }
    // Set after both locks are released, so that reporting the failure holds up neither a close
    // nor another sender.
    if (error != 0) {
        SetLinkError(LINK_ERROR_SEND, kSendNotCompleted, error);
        return false;
    }
    return true;
}

void EthernetLinkClose() {
    int fd;
    {
        std::unique_lock<std::shared_mutex> guard(Lan().lifetime);
        fd = Lan().fd;
        // The exclusive lock waits for calls in progress, and the -1 turns later ones away. The
        // slow drain can then run without the lock, and a second close finds nothing to do.
        Lan().fd = -1;
        Lan().port = 0;
        Lan().telnet = TelnetCarry{};
    }
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_WR);
    // Closing a socket with unread bytes resets the connection, so what the relay still sends is
    // read away first.
    DrainUntilClosed(fd);
    ::close(fd);
}

const LinkTransport& LanTransport() {
    return kLanTransport;
}

}  // namespace halvoranlink
