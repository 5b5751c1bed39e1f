#include "halvoranlink/transport/deviceholders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>

namespace halvoranlink {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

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
bool HasOpen(pid_t pid, dev_t device) {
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
            S_ISCHR(target.st_mode) && target.st_rdev == device)
            return true;
    }
    return false;
}

// The process's name; empty when it has ended.
std::string ProgramName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

std::vector<DeviceHolder> OtherHoldersOf(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode))
        return {};
    Directory proc(opendir("/proc"));
    if (!proc)
        return {};
    const pid_t self = getpid();
    std::vector<DeviceHolder> holders;
    while (const dirent* entry = readdir(proc.get())) {
        const pid_t pid = ProcessOf(entry->d_name);
        if (pid == 0 || pid == self || !HasOpen(pid, node.st_rdev))
            continue;
        std::string name = ProgramName(pid);
        if (!name.empty())
            holders.push_back({pid, std::move(name)});
    }
    std::sort(holders.begin(), holders.end(),
              [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::string OtherHoldersText(const std::string& path) {
    std::string text;
    for (const DeviceHolder& holder : OtherHoldersOf(path)) {
        text += text.empty() ? path + " is also open in " : ", and in ";
        text += holder.name + ", process " + std::to_string(holder.pid);
    }
    return text;
}

}  // namespace halvoranlink
