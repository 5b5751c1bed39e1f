#pragma once
// A test program that includes this header and has no right to mount enters, before main, a
// user namespace of its own with a mount namespace: its user and group mapped to themselves,
// so that its files stay its own. There it may mount within its own namespaces, and
// ReadOnlyFolder makes its read-only folder as the superuser's tests do.
//
// Before main, because a process cannot enter a user namespace once it has a second thread
// (Qt and the link library start theirs), nor leave one. The steps are tried first in a child:
// a namespace half made (the user not yet mapped) would leave the process unable to make a file.
// Of the namespace's rights the process keeps the two its mounts need, CAP_SYS_ADMIN and
// CAP_SYS_CHROOT (to go back to a mount namespace): with all of them it would read and write
// its own files whatever their modes, as the superuser does, and a test that expects a refusal
// would see none.
//
// ORVANTA_TEST_USER_NAMESPACE=1 has a process with the right to mount enter one too, so that
// this way is tried where the tests run as the superuser.

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

struct OwnUserNamespace {
    bool asked = false;    // by ORVANTA_TEST_USER_NAMESPACE
    bool entered = false;  // the process is in it
    std::string cause;     // what kept the process out of one it needed
};

namespace ownusernamespace {

// What to do where ORVANTA_TEST_USER_NAMESPACE asks for one and the machine grants none.
inline constexpr const char* kAdvice =
    "run this test on a machine or in a container that allows user namespaces (a chroot "
    "allows none)";

enum Step : int { kEntered, kUnshare, kSetGroups, kUserMap, kGroupMap, kPrivate, kRights };

inline const char* NameOf(int step) {
    switch (step) {
        case kUnshare:
            return "unshare";
        case kSetGroups:
            return "setgroups deny";
        case kUserMap:
            return "uid_map";
        case kGroupMap:
            return "gid_map";
        case kPrivate:
            return "private mounts";
        case kRights:
            return "capset";
        default:
            return "the trial";
    }
}

inline bool WriteProc(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

inline bool MayMount() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective & CAP_TO_MASK(CAP_SYS_ADMIN));
}

// The steps in the calling process: kEntered, or the one that failed (errno says why).
inline int Steps(const std::string& userMap, const std::string& groupMap) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return kUnshare;
    if (!WriteProc("/proc/self/setgroups", "deny"))
        return kSetGroups;
    if (!WriteProc("/proc/self/uid_map", userMap))
        return kUserMap;
    if (!WriteProc("/proc/self/gid_map", groupMap))
        return kGroupMap;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kPrivate;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    for (const int capability : {CAP_SYS_ADMIN, CAP_SYS_CHROOT}) {
        data[CAP_TO_INDEX(capability)].effective |= CAP_TO_MASK(capability);
        data[CAP_TO_INDEX(capability)].permitted |= CAP_TO_MASK(capability);
    }
    if (::syscall(SYS_capset, &header, data) != 0)
        return kRights;
    return kEntered;
}

// The steps in a child first, then, where they all worked there, in the process itself.
inline OwnUserNamespace Enter() {
    OwnUserNamespace own;
    const char* asked = std::getenv("ORVANTA_TEST_USER_NAMESPACE");
    own.asked = asked && *asked && std::strcmp(asked, "0") != 0;
    if (!own.asked && MayMount())
        return own;
    const std::string userMap =
        std::to_string(::geteuid()) + ' ' + std::to_string(::geteuid()) + " 1\n";
    const std::string groupMap =
        std::to_string(::getegid()) + ' ' + std::to_string(::getegid()) + " 1\n";
    const auto failed = [&own](int step, int error) {
        own.cause = std::string(NameOf(step)) + ": " + std::strerror(error);
        return own;
    };
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return failed(-1, errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        int result[2] = {Steps(userMap, groupMap), 0};
        result[1] = errno;
        const bool sent = ::write(report[1], result, sizeof result) == ssize_t(sizeof result);
        ::_exit(sent ? 0 : 1);
    }
    const int forkError = errno;
    ::close(report[1]);
    int result[2] = {-1, forkError};
    if (child > 0) {
        if (::read(report[0], result, sizeof result) != ssize_t(sizeof result)) {
            result[0] = -1;  // the child ended without a report
            result[1] = ECHILD;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(report[0]);
    if (result[0] != kEntered)
        return failed(result[0], result[1]);
    if (const int step = Steps(userMap, groupMap); step != kEntered)
        return failed(step, errno);
    own.entered = true;
    return own;
}

}  // namespace ownusernamespace

// Made once, before main, in each program that includes this header.
inline const OwnUserNamespace kOwnUserNamespace = ownusernamespace::Enter();

namespace ownusernamespace {

// Why a test that ORVANTA_TEST_USER_NAMESPACE runs in one skips where none was had, and what
// to do; what: what the test tries ("this save").
inline std::string NotEntered(const char* what) {
    return "ORVANTA_TEST_USER_NAMESPACE: no user namespace of its own: " + kOwnUserNamespace.cause +
           ". To test " + what + ", " + kAdvice + ".";
}

}  // namespace ownusernamespace
