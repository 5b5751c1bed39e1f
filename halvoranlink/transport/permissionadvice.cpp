#include "halvoranlink/transport/permissionadvice.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

std::string PermissionAdvice(const struct stat& node, uid_t user, const std::vector<gid_t>& groups) {
    if (node.st_uid == user)
        return {};
    const bool groupMayUse = (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const bool member = std::find(groups.begin(), groups.end(), node.st_gid) != groups.end();
    if (groupMayUse && !member)
        return "; you must belong to the group " + GroupName(node.st_gid) +
               ", which owns the device, and log in again";
    return "; the device belongs to another user";
}

std::string PermissionAdvice(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0)
        return {};
    return PermissionAdvice(node, geteuid(), ProcessGroups());
}

}  // namespace halvoranlink
