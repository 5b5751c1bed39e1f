// The advice after a refused open of a serial device: the device's group is named only where
// the group may read and write the device and the user is not in it yet; a device of another
// user whose group may not is said to be that; the user's own device gets no advice.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "halvoranlink/transport/permissionadvice.h"

namespace halvoranlink {
namespace {

constexpr uid_t kUser = 4100;
constexpr uid_t kOther = 4200;
constexpr gid_t kUsersOwnGroup = 4100;
constexpr gid_t kRootGroup = 0;       // named "root" on every system
constexpr gid_t kUnnamed = 4242420;   // a group without a name

const std::string kJoin = "; you must belong to the group root, which owns the device, and log in again";
const std::string kOthers = "; the device belongs to another user";

TEST(PermissionAdvice, NamesTheGroupOnlyWhereJoiningItWouldAllowTheOpen) {
    const struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::vector<gid_t> groups;  // the user's
        std::string advice;
    } cases[] = {
        {"group may read and write", kOther, kRootGroup, 0660, {kUsersOwnGroup}, kJoin},
        {"others' rights do not matter", kOther, kRootGroup, 0662, {kUsersOwnGroup}, kJoin},
        {"group without rights, the owner's own", kOther, kOther, 0600, {kUsersOwnGroup}, kOthers},
        {"group may only read", kOther, kRootGroup, 0640, {kUsersOwnGroup}, kOthers},
        {"group may only write", kOther, kRootGroup, 0620, {kUsersOwnGroup}, kOthers},
        {"user already in the group", kOther, kRootGroup, 0660, {kUsersOwnGroup, kRootGroup},
         kOthers},
        {"group without a name", kOther, kUnnamed, 0660, {kUsersOwnGroup},
         "; you must belong to the group 4242420, which owns the device, and log in again"},
        {"the user's own, mode 000", kUser, kUsersOwnGroup, 0000, {kUsersOwnGroup}, ""},
        {"the user's own, only the group may", kUser, kRootGroup, 0060, {kUsersOwnGroup}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat node {};
        node.st_uid = c.owner;
        node.st_gid = c.group;
        node.st_mode = S_IFCHR | c.mode;
        EXPECT_EQ(PermissionAdvice(node, kUser, c.groups), c.advice);
    }
}

}  // namespace
}  // namespace halvoranlink
