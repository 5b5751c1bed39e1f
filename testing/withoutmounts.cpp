// orvanta_without_mounts COMMAND [ARGUMENT]...: runs the command where no process may make a
// namespace or mount anything, as in a chroot (which allows no user namespace) whose /sys is
// writable: unshare and mount fail with "Operation not permitted", whoever runs it. The tests
// that need a namespace or a mount run so, to see that they skip and what they tell the one
// who runs them.
//
// A seccomp filter refuses the two calls; it looks at the call's number only, as the command
// is a program of this build and of its architecture.

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvanta_without_mounts COMMAND [ARGUMENT]...\n");
        return 2;
    }
    constexpr unsigned kRefused = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_unshare, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_mount, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, kRefused),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                             filter};
    // Without the right to set a filter, a process may set one once it gives up gaining rights
    // through the programs it starts.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::fprintf(stderr, "orvanta_without_mounts: no seccomp filter: %s\n",
                     std::strerror(errno));
        return 2;
    }
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "orvanta_without_mounts: %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
