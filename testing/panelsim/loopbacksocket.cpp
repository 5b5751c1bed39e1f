/*
 * Opens listening TCP sockets on the loopback interface and sends through WriteAll. The caller
 * owns the descriptor it gets back; a failure to listen throws and leaves none open.
 */
#include "testing/panelsim/loopbacksocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "testing/panelsim/writeall.h"

namespace panelsim {

int ListenOnLoopback(int port, const char* what) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        throw std::runtime_error(std::string(what) + ": no socket");
    // Without this a restarted simulator could be refused its port while connections of the last
    // run linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string(what) + ": port " + std::to_string(port) +
                                 " is taken");
    }
    return fd;
}

// After a bind to port 0 this is how the number the kernel picked is learnt.
int LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

bool SendAll(int fd, const char* bytes, size_t size) {
    return WriteAll(fd, bytes, size, Descriptor::kSocket);
}

}  // namespace panelsim
