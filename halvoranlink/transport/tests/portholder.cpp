// Another program that has a device open beside the link library, as cat or a terminal
// program has: no lock taken, the device's settings left alone. The tests start it under the
// name they want it known by (its command line's first word).
//
//   halvoranlink_port_holder hold PATH        holds PATH; a byte "r" on its input makes it
//                                             read whatever comes on PATH from then on
//   halvoranlink_port_holder instance NUMBER  in a mount namespace of its own (through a user
//                                             namespace of its own when it is not root), holds
//                                             the terminals 0 to NUMBER of a pseudo-terminal
//                                             instance of its own, mounted on /dev/pts there
//
// It holds no descriptor it was started with beyond its input and output. It prints "ready"
// once it holds what it was asked to, or "cannot: <why>" and ends with status 1; "refused:
// <why>" where the machine grants it no namespace or mount of its own (a chroot, a container
// that allows neither). It ends with status 0 when its input closes.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMostTerminals = 4000;

int Cannot(const std::string& why) {
    std::printf("cannot: %s\n", why.c_str());
    return 1;
}

int Refused(const std::string& why) {
    std::printf("refused: %s\n", why.c_str());
    return 1;
}

std::string Failed(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return written;
}

// Serves the input until it closes: "r" starts the reading of device.
int Serve(int device) {
    std::printf("ready\n");
    std::fflush(stdout);
    bool reading = false;
    for (;;) {
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {reading ? device : -1, POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        char buffer[256];
        if (p[0].revents != 0) {
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                return 0;
            if (std::memchr(buffer, 'r', size_t(n)) != nullptr)
                reading = device >= 0;
        }
        if (p[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            reading = false;  // still held, nothing more to read
        } else if (p[1].revents & POLLIN) {
            [[maybe_unused]] ssize_t n = read(device, buffer, sizeof buffer);
        }
    }
}

// A mount namespace of this process's own, whose mounts no other process sees. Root enters
// one directly; another user through a user namespace of its own, in which it is root.
std::string EnterOwnMountNamespace() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string direct = Failed("unshare(CLONE_NEWNS)");
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return direct + "; " + Failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return Failed("mapping the user namespace's root");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("making the mounts private");
    return {};
}

// Holds terminals 0 to number of a new pseudo-terminal instance: each opening of its ptmx
// gives the lowest free number, from 0 on.
int HoldOwnInstance(int number) {
    if (number < 0 || number >= kMostTerminals)
        return Cannot("no terminal number " + std::to_string(number));
    if (const std::string failure = EnterOwnMountNamespace(); !failure.empty())
        return Refused(failure);
    if (mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC,
              "newinstance,ptmxmode=0666,mode=0620") != 0) {
        const int error = errno;
        const std::string failure = Failed("mounting a pseudo-terminal instance on /dev/pts");
        return error == EPERM || error == EACCES ? Refused(failure) : Cannot(failure);
    }
    std::vector<int> held;
    for (int terminal = -1; terminal < number;) {
        const int master = open("/dev/pts/ptmx", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0)
            return Cannot(Failed("opening /dev/pts/ptmx"));
        int unlocked = 0;
        if (ioctl(master, TIOCGPTN, &terminal) != 0 || ioctl(master, TIOCSPTLCK, &unlocked) != 0)
            return Cannot(Failed("numbering a terminal"));
        const int slave = ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0)
            return Cannot(Failed("opening terminal " + std::to_string(terminal)));
        held.push_back(master);
        held.push_back(slave);
    }
    return Serve(-1);
}

}  // namespace

int main(int argc, char** argv) {
    // Holds nothing of the test's that it was handed by mistake: only what it opens itself.
    close_range(3, ~0u, 0);
    if (argc != 3)
        return Cannot("usage: halvoranlink_port_holder hold PATH | instance NUMBER");
    const std::string mode = argv[1];
    if (mode == "hold") {
        const int device = open(argv[2], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (device < 0)
            return Cannot(Failed(std::string("opening ") + argv[2]));
        return Serve(device);
    }
    if (mode == "instance")
        return HoldOwnInstance(std::atoi(argv[2]));
    return Cannot("no mode " + mode);
}
