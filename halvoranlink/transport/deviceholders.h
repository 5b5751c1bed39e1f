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
    // The program's own name: the first word of its command line without its folder (the
    // kernel's name of the process, cut at 15 characters, only when it has no command line).
    std::string name;
};

// The processes other than this one with path's device open, by process number; none when
// path is no device. A pseudo-terminal's holder has the same terminal of the same instance
// open (a container's or a chroot's own instance numbers its terminals from 0 as well); any
// other device's holder has the same device number open, through whichever node.
std::vector<DeviceHolder> OtherHoldersOf(const std::string& path);
// The holders named in a failure: "<path> is also open in <name>, process <pid>[, and in
// <name>, process <pid>]..." for those that have path's device open now; for those of
// seenAtOpen (the holders when the port was opened) that have left since, "<path> was also
// open in <name>, process <pid>[, and in ...], when the port was opened", after ", and" when
// both come. Empty when there is neither. A name is shown as ShownOutsideText shows it.
std::string OtherHoldersText(const std::string& path, const std::vector<DeviceHolder>& seenAtOpen);

}  // namespace halvoranlink
