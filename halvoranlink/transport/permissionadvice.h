#pragma once
// What a refused open of a serial device tells the user to do about it. Joining the device's
// group helps only where that group may read and write it and the user is not yet in it (a
// group joined counts from the next log-in); a device whose group may not is another user's,
// and the group is not named.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace halvoranlink {

// The advice for the node, for a user of that id in those groups (the primary one among them):
// "; you must belong to the group G, which owns the device, and log in again", "; the device
// belongs to another user", or nothing for a device of the user's own (its own mode refuses).
std::string PermissionAdvice(const struct stat& node, uid_t user, const std::vector<gid_t>& groups);

// The advice for path, for the calling process; nothing when the node cannot be looked at.
std::string PermissionAdvice(const std::string& path);

}  // namespace halvoranlink
