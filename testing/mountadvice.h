#pragma once
// What the one who runs the tests can do where a test needs a namespace or a mount of its own
// that the machine does not grant.

namespace testrun {

// superuser: the run had the right to mount and was refused all the same.
inline const char* MountAdvice(bool superuser) {
    return superuser ? "run the tests on a machine or in a container that lets the superuser mount"
                     : "run the tests as root, or on a machine or in a container that allows "
                       "user namespaces (a chroot allows none)";
}

}  // namespace testrun
