#include "halvoranlink/transport/deviceholders.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>

#include "halvoranlink/transport/outsidetext.h"

namespace halvoranlink {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// What a holder has open: the device number and, for a pseudo-terminal, the devpts instance
// the terminal belongs to (the file system of its node), since every instance numbers its
// terminals from 0.
struct HeldDevice {
    dev_t device;
    dev_t instance;
    bool pseudoTerminal;
};

bool IsHeld(const struct stat& target, const HeldDevice& held) {
    return S_ISCHR(target.st_mode) && target.st_rdev == held.device &&
           (!held.pseudoTerminal || target.st_dev == held.instance);
}

// The process number a /proc entry names; 0 for any other entry.
pid_t ProcessOf(const char* entry) {
    pid_t pid = 0;
    for (const char* c = entry; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)) || pid > 99999999)
            return 0;
        pid = pid * 10 + (*c - '0');
    }
    return pid;
}

// Whether one of the process's descriptors is the device. A process that ended meanwhile,
// or whose descriptors this process may not see, has none.
bool HasOpen(pid_t pid, const HeldDevice& held) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    Directory descriptors(fdopendir(fd));
    if (!descriptors) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = readdir(descriptors.get())) {
        struct stat target {};
        if (entry->d_name[0] != '.' && fstatat(fd, entry->d_name, &target, 0) == 0 &&
            IsHeld(target, held))
            return true;
    }
    return false;
}

// The program's name: the first word of its command line, without its folder, as the user
// started it (the kernel's name cuts it at 15 characters); the kernel's name for a process
// without a command line; empty when it has ended.
std::string ProgramName(pid_t pid) {
    const std::string entry = "/proc/" + std::to_string(pid);
    std::ifstream commandLine(entry + "/cmdline", std::ios::binary);
    std::string name;
    std::getline(commandLine, name, '\0');
    name.erase(std::min(name.find(' '), name.size()));
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.empty()) {
        std::ifstream comm(entry + "/comm");
        std::getline(comm, name);
    }
    return name;
}

// "<name>, process <pid>[, and in <name>, process <pid>]..."; a name is another program's
// bytes, shown escaped.
std::string Listed(const std::vector<DeviceHolder>& holders) {
    std::string text;
    for (const DeviceHolder& holder : holders) {
        if (!text.empty())
            text += ", and in ";
        text += ShownOutsideText(holder.name) + ", process " + std::to_string(holder.pid);
    }
    return text;
}

}  // namespace

std::vector<DeviceHolder> OtherHoldersOf(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode))
        return {};
    struct statfs fileSystem {};
    const bool pseudoTerminal =
        ::statfs(path.c_str(), &fileSystem) == 0 && fileSystem.f_type == DEVPTS_SUPER_MAGIC;
    const HeldDevice held{node.st_rdev, node.st_dev, pseudoTerminal};
    Directory proc(opendir("/proc"));
    if (!proc)
        return {};
    const pid_t self = getpid();
    std::vector<DeviceHolder> holders;
    while (const dirent* entry = readdir(proc.get())) {
        const pid_t pid = ProcessOf(entry->d_name);
        if (pid == 0 || pid == self || !HasOpen(pid, held))
            continue;
        std::string name = ProgramName(pid);
        if (!name.empty())
            holders.push_back({pid, std::move(name)});
    }
    std::sort(holders.begin(), holders.end(),
              [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::string OtherHoldersText(const std::string& path, const std::vector<DeviceHolder>& seenAtOpen) {
    const std::vector<DeviceHolder> now = OtherHoldersOf(path);
    std::vector<DeviceHolder> left;
    for (const DeviceHolder& seen : seenAtOpen)
        if (std::none_of(now.begin(), now.end(),
                         [&seen](const DeviceHolder& h) { return h.pid == seen.pid; }))
            left.push_back(seen);
    std::string text;
    if (!now.empty())
        text = path + " is also open in " + Listed(now);
    if (!left.empty())
        text += (text.empty() ? path + " was" : std::string(", and was")) + " also open in " +
                Listed(left) + ", when the port was opened";
    return text;
}

}  // namespace halvoranlink
