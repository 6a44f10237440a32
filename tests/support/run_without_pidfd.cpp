// run-without-pidfd COMMAND [ARGS...]: runs the command (and everything it starts) with the
// kernel's pidfd process interface refused, as on a kernel older than Linux 5.4.
//
// For the ThreadSanitizer tests: with pidfd, Qt's QProcess starts a child with a vfork-like
// clone() sharing the parent's memory, which GCC 12's ThreadSanitizer does not intercept; the
// child then scrambles the parent's race detector, and no race is reported for the rest of
// the run. Without pidfd, Qt falls back to fork(), which ThreadSanitizer follows.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr __u32 kNativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kNativeArch = AUDIT_ARCH_AARCH64;
#else
#error "run-without-pidfd: add this architecture's AUDIT_ARCH value"
#endif

constexpr __u32 kPidfdIdType = 3; // P_PIDFD, waitid's way of naming a process by pidfd

// waitid(P_PIDFD, ...) fails with EINVAL, which is how Qt's process launcher (forkfd) tells
// that the kernel has no pidfd support; every other system call is allowed.
bool refusePidfd()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kNativeArch, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_waitid, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kPidfdIdType, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: run-without-pidfd COMMAND [ARGS...]\n");
        return 2;
    }
    if (!refusePidfd()) {
        std::fprintf(stderr, "run-without-pidfd: cannot install the filter: %s\n",
                     std::strerror(errno));
        return 1;
    }
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "run-without-pidfd: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
