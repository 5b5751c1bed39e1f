#pragma once
// What a refused open of a serial device tells the user about it: which of the device's rights
// stand in the way of reading and writing it, as the system decides them. The owner's rights
// count for its owner, the group's for a member of its group (whatever the others may), and
// the others' for everyone else. Joining the device's group is advised only where that group
// may read and write it and the user is not yet in it (a group joined counts from the next
// log-in). Where the rights would allow the open, or an access control list decides, nothing
// is said, so that the advice is never wrong.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace halvoranlink {

// What the advice is made from: the device's node and the user who was refused.
struct DeviceRights {
    struct stat node {};
    uid_t user = 0;
    std::vector<gid_t> groups;  // the user's, the primary one among them
    bool accessList = false;    // the node has an access control list beside its mode
};

// The advice for a read-write open refused to that user, each with the device's mode in octal:
// "; the device is yours, but its mode 0400 does not let its owner write it",
// "; you are in the group G, which owns the device, but its mode 0640 does not let that group
// write it", "; you must belong to the group G, which owns the device, and log in again",
// "; the device belongs to another user, and its mode 0600 lets neither its group nor other
// users read and write it"; nothing where the mode would allow the open or a list decides.
std::string PermissionAdvice(const DeviceRights& rights);

// The advice for path, for the calling process; nothing when the node cannot be looked at or
// the system would let the process read and write it (something else refused the open).
std::string PermissionAdvice(const std::string& path);

}  // namespace halvoranlink
