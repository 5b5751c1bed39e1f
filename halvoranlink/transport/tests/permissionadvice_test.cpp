// The advice after a refused open of a serial device says which rights stand in the way, as
// the system decides them: the owner's for the owner, the group's for a member (the others'
// do not help a member), the others' for everyone else; the group is named to join only where
// its rights would allow the open. Where the mode would allow it, or an access control list
// decides, nothing is said.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "halvoranlink/transport/permissionadvice.h"

namespace halvoranlink {
namespace {

constexpr uid_t kUser = 4100;
constexpr uid_t kOther = 0;
constexpr gid_t kUsersOwnGroup = 4100;
constexpr gid_t kRootGroup = 0;      // named "root" on every system
constexpr gid_t kUnnamed = 4242420;  // a group without a name

std::string Join(const std::string& group) {
    return "; you must belong to the group " + group + ", which owns the device, and log in again";
}
std::string Member(const std::string& group, const char* mode, const char* missing) {
    return "; you are in the group " + group + ", which owns the device, but its mode " + mode +
           " does not let that group " + missing + " it";
}
std::string Others(const char* mode) {
    return std::string("; the device belongs to another user, and its mode ") + mode +
           " lets neither its group nor other users read and write it";
}
std::string Own(const char* mode, const char* missing) {
    return std::string("; the device is yours, but its mode ") + mode +
           " does not let its owner " + missing + " it";
}

const std::vector<gid_t> kOutside = {kUsersOwnGroup};
const std::vector<gid_t> kInside = {kUsersOwnGroup, kRootGroup};

TEST(PermissionAdvice, NamesWhatStandsInTheWayForEachOwnerGroupAndMode) {
    const struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::vector<gid_t> groups;  // the user's
        std::string advice;
    } cases[] = {
        // Another user's device, the user outside its group: the others' rights count.
        {"outside, group may read and write", kOther, kRootGroup, 0660, kOutside, Join("root")},
        {"outside, others may only write", kOther, kRootGroup, 0662, kOutside, Join("root")},
        {"outside, group may only read", kOther, kRootGroup, 0640, kOutside, Others("0640")},
        {"outside, group may only write", kOther, kRootGroup, 0620, kOutside, Others("0620")},
        {"outside, only the owner may", kOther, kRootGroup, 0600, kOutside, Others("0600")},
        {"outside, no one may", kOther, kRootGroup, 0000, kOutside, Others("0000")},
        {"outside, others may", kOther, kRootGroup, 0606, kOutside, ""},
        {"outside, group without a name", kOther, kUnnamed, 0660, kOutside, Join("4242420")},
        // The user in the device's group: the group's rights count, not the others'.
        {"member, group may read and write", kOther, kRootGroup, 0660, kInside, ""},
        {"member, group may only read", kOther, kRootGroup, 0640, kInside,
         Member("root", "0640", "write")},
        {"member, group may only write", kOther, kRootGroup, 0620, kInside,
         Member("root", "0620", "read")},
        {"member, group without rights", kOther, kRootGroup, 0600, kInside,
         Member("root", "0600", "read or write")},
        {"member, others may but the group not", kOther, kRootGroup, 0606, kInside,
         Member("root", "0606", "read or write")},
        {"member, group without a name", kOther, kUnnamed, 0640, {kUnnamed},
         Member("4242420", "0640", "write")},
        // The user's own device: the owner's rights count, not the group's or the others'.
        {"own, owner may read and write", kUser, kUsersOwnGroup, 0600, kOutside, ""},
        {"own, mode 000", kUser, kUsersOwnGroup, 0000, kOutside, Own("0000", "read or write")},
        {"own, owner may only read", kUser, kRootGroup, 0400, kInside, Own("0400", "write")},
        {"own, owner may only write", kUser, kRootGroup, 0200, kInside, Own("0200", "read")},
        {"own, only the group and others may", kUser, kRootGroup, 0066, kInside,
         Own("0066", "read or write")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRights rights;
        rights.node.st_uid = c.owner;
        rights.node.st_gid = c.group;
        rights.node.st_mode = S_IFCHR | c.mode;
        rights.user = kUser;
        rights.groups = c.groups;
        EXPECT_EQ(PermissionAdvice(rights), c.advice);
    }
}

TEST(PermissionAdvice, SaysNothingWhereAnAccessListDecides) {
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0660)}) {
        DeviceRights rights;
        rights.node.st_uid = kOther;
        rights.node.st_gid = kRootGroup;
        rights.node.st_mode = S_IFCHR | mode;
        rights.user = kUser;
        rights.groups = kOutside;
        rights.accessList = true;
        EXPECT_EQ(PermissionAdvice(rights), "") << std::oct << mode;
    }
}

}  // namespace
}  // namespace halvoranlink
