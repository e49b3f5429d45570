// Runs a program with some system calls refused, as a container's filter
// refuses them: each fails with ENOSYS, as on a kernel without them.
// Usage: deny_syscalls NAME[,NAME...] PROGRAM [ARGUMENT...]
// Exits with 125 when the filter cannot be set, else becomes PROGRAM.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned NATIVE_ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned NATIVE_ARCHITECTURE = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr unsigned NATIVE_ARCHITECTURE = AUDIT_ARCH_I386;
#else
#error "deny_syscalls knows no seccomp architecture for this machine"
#endif

struct Named {
    const char* name;
    long number;
};

// Only these names are known; any other makes the run exit with 125 before a filter is set.
const Named KNOWN[] = {
    {"io_uring_setup", __NR_io_uring_setup},
    {"io_setup", __NR_io_setup},
};

bool number_of(const std::string& name, long& number)
{
    for (const Named& known : KNOWN) {
        if (name == known.name) {
            number = known.number;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s NAME[,NAME...] PROGRAM [ARGUMENT...]\n", argv[0]);
        return 125;
    }
    // The head loads the architecture and, on a match, skips the next instruction to load the call
    // number; for any other architecture it allows the call. Each refused name then adds a pair
    // that, on equality, falls through to an ENOSYS return and otherwise skips it. A final allow
    // ends the filter.
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCHITECTURE, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    const std::string names = argv[1];
    // The test is <= rather than <, so a trailing comma or an empty argument yields an empty name
    // that is refused as unknown. For example, "io_setup," splits into "io_setup" and "", and ""
    // exits with 125.
    for (std::size_t start = 0; start <= names.size();) {
        std::size_t comma = names.find(',', start);
        if (comma == std::string::npos)
            comma = names.size();
        long number = 0;
        if (!number_of(names.substr(start, comma - start), number)) {
            std::fprintf(stderr, "deny_syscalls: unknown system call %s\n", names.substr(start, comma - start).c_str());
            return 125;
        }
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
        start = comma + 1;
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // The kernel lets a process without privileges install a seccomp filter only after
    // no_new_privs is set, so the order matters.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::fprintf(stderr, "deny_syscalls: cannot set the filter: %s\n", std::strerror(errno));
        return 125;
    }
    // execv searches no PATH, so argv[2] must be a path. The filter carries over to the new
    // program, and execv returns only on failure.
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "deny_syscalls: cannot run %s: %s\n", argv[2], std::strerror(errno));
    return 125;
}
