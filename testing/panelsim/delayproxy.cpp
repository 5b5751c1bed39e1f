#include "testing/panelsim/delayproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

#include "testing/panelsim/loopbacksocket.h"

namespace panelsim {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReadSize = 65536;

int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

}  // namespace

// Bytes read from one socket, each piece due at the other a delay after it arrived.
struct DelayProxy::Direction {
    Direction(int source, int sink) : from(source), to(sink) {}
    int from;
    int to;
    std::deque<std::pair<Clock::time_point, std::string>> due;
    bool ended = false;  // the sender closed its side
    bool shut = false;   // that close was passed on, after what it had sent

    void Read(std::chrono::milliseconds delay) {
        std::string bytes(kReadSize, '\0');
        const ssize_t n = ::recv(from, bytes.data(), bytes.size(), 0);
        if (n > 0) {
            bytes.resize(size_t(n));
            due.emplace_back(Clock::now() + delay, std::move(bytes));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            ended = true;
        }
    }
    // Passes on what is due; false when the receiver is gone.
    bool Deliver() {
        while (!due.empty() && due.front().first <= Clock::now()) {
            const std::string& bytes = due.front().second;
            if (!SendAll(to, bytes.data(), bytes.size()))
                return false;
            due.pop_front();
        }
        if (ended && due.empty() && !shut) {
            ::shutdown(to, SHUT_WR);
            shut = true;
        }
        return true;
    }
};

// One connection of the library and its counterpart at the target.
struct DelayProxy::Carried {
    Carried(int library, int target) : up(library, target), down(target, library) {}
    Direction up;
    Direction down;
};

DelayProxy::DelayProxy(int targetPort, std::chrono::milliseconds delay)
    : targetPort_(targetPort), delay_(delay) {
    listener_ = ListenOnLoopback(0, "delay proxy");
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("delay proxy: no pipe");
    }
    port_ = LocalPort(listener_);
    server_ = std::thread([this] { Serve(); });
}

DelayProxy::~DelayProxy() {
    const char stop = 's';
    (void)!::write(wakePipe_[1], &stop, 1);
    server_.join();
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    ::close(listener_);
}

void DelayProxy::Accept(std::vector<Carried>& carried) {
    const int library = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (library < 0)
        return;
    const int target = ConnectTo(targetPort_);
    if (target < 0) {
        ::close(library);
        return;
    }
    carried.emplace_back(library, target);
}

void DelayProxy::Serve() {
    std::vector<Carried> carried;
    while (true) {
        // Sleep until a socket has input or the next piece is due.
        int timeout = -1;
        std::vector<pollfd> watched{{wakePipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (Carried& c : carried) {
            for (Direction* d : {&c.up, &c.down}) {
                // A closed side is watched no more: poll would report its hang-up every time.
                watched.push_back({d->ended ? -1 : d->from, POLLIN, 0});
                if (d->due.empty())
                    continue;
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
                    d->due.front().first - Clock::now());
                const int ms = int(std::max<long long>(0, wait.count()));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        ::poll(watched.data(), watched.size(), timeout);
        if (watched[0].revents != 0)
            break;
        if (watched[1].revents & POLLIN)
            Accept(carried);
        size_t at = 2;
        for (Carried& c : carried) {
            for (Direction* d : {&c.up, &c.down}) {
                if (at < watched.size() && watched[at++].revents != 0)
                    d->Read(delay_);
            }
        }
        // Carried on while either side still talks; gone once both closed or one vanished.
        auto done = [](Carried& c) {
            const bool alive = c.up.Deliver() && c.down.Deliver();
            if (alive && !(c.up.shut && c.down.shut))
                return false;
            ::close(c.up.from);
            ::close(c.down.from);
            return true;
        };
        carried.erase(std::remove_if(carried.begin(), carried.end(), done), carried.end());
    }
    for (Carried& c : carried) {
        ::close(c.up.from);
        ::close(c.down.from);
    }
}

}  // namespace panelsim
