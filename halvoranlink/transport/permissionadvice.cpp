#include "halvoranlink/transport/permissionadvice.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace halvoranlink {

namespace {

// The group's name; its number when it has no name.
std::string GroupName(gid_t id) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(4096);
    while (getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < 65536)
        buffer.resize(buffer.size() * 2);
    return found != nullptr ? std::string(found->gr_name) : std::to_string(id);
}

// The calling process's groups: the effective one and the supplementary ones.
std::vector<gid_t> ProcessGroups() {
    std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
    const int count = getgroups(int(groups.size()), groups.data());
    groups.resize(size_t(std::max(count, 0)));
    groups.push_back(getegid());
    return groups;
}

// The read and write bits of one class of the mode, at the places of the others' bits.
mode_t ClassRights(mode_t mode, int shift) {
    return (mode >> shift) & (S_IROTH | S_IWOTH);
}

bool Allow(mode_t rights) {
    return rights == (S_IROTH | S_IWOTH);
}

// What a class without every right may not do: "read", "write" or "read or write".
std::string Missing(mode_t rights) {
    if ((rights & S_IROTH) != 0)
        return "write";
    return (rights & S_IWOTH) != 0 ? "read" : "read or write";
}

std::string Mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 0777));
    return text;
}

constexpr int kOwnerShift = 6;
constexpr int kGroupShift = 3;
constexpr int kOthersShift = 0;

}  // namespace

std::string PermissionAdvice(const DeviceRights& rights) {
    if (rights.accessList)
        return {};
    const struct stat& node = rights.node;
    const std::string mode = Mode(node.st_mode);
    const mode_t owner = ClassRights(node.st_mode, kOwnerShift);
    const mode_t group = ClassRights(node.st_mode, kGroupShift);
    const mode_t others = ClassRights(node.st_mode, kOthersShift);
    if (node.st_uid == rights.user) {
        if (Allow(owner))
            return {};
        return "; the device is yours, but its mode " + mode + " does not let its owner " +
               Missing(owner) + " it";
    }
    const bool member =
        std::find(rights.groups.begin(), rights.groups.end(), node.st_gid) != rights.groups.end();
    if (member) {
        if (Allow(group))
            return {};
        return "; you are in the group " + GroupName(node.st_gid) +
               ", which owns the device, but its mode " + mode + " does not let that group " +
               Missing(group) + " it";
    }
    if (Allow(others))
        return {};
    if (Allow(group))
        return "; you must belong to the group " + GroupName(node.st_gid) +
               ", which owns the device, and log in again";
    return "; the device belongs to another user, and its mode " + mode +
           " lets neither its group nor other users read and write it";
}

std::string PermissionAdvice(const std::string& path) {
    DeviceRights rights;
    if (::stat(path.c_str(), &rights.node) != 0)
        return {};
    // The system's own verdict for this process (its capabilities and any access list
    // counted): where it allows, the rights are not what refused the open.
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0)
        return {};
    rights.accessList = getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
    rights.user = geteuid();
    rights.groups = ProcessGroups();
    return PermissionAdvice(rights);
}

}  // namespace halvoranlink
