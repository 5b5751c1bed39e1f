#pragma once
// The other processes that have a device open. The lock this library takes keeps out only
// programs that ask for it: one that takes none (cat, a terminal program started before the
// link) reads the panel's answers away unseen. Found through the /proc/<pid>/fd links this
// process may read; this process itself is left out.

#include <sys/types.h>

#include <string>
#include <vector>

namespace halvoranlink {

struct DeviceHolder {
    pid_t pid;
    std::string name;  // the program's name, as /proc/<pid>/comm gives it
};

// The processes other than this one with path's device open, by process number; none when
// path is no device.
std::vector<DeviceHolder> OtherHoldersOf(const std::string& path);
// "<path> is also open in <name>, process <pid>[, and in <name>, process <pid>]...", or empty
// when no other process has it open.
std::string OtherHoldersText(const std::string& path);

}  // namespace halvoranlink
