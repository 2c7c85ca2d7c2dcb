/*
 * Calls openat2 through syscall, and once the kernel or a sandbox rejects it, a process-wide flag
 * makes every later call return nothing untried.
 */
#include "platform/posix/openat2.h"

#include <atomic>
#include <cerrno>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pellmora::platform {

std::optional<int> openat2IfSupported(int dirFd, const char* path, std::uint64_t flags,
                                      std::uint64_t resolve) {
    static std::atomic<bool> unsupported = false;
    if (unsupported.load(std::memory_order_relaxed)) return std::nullopt;
    struct open_how how {};
    how.flags = flags;
    how.resolve = resolve;
    const long fd = ::syscall(SYS_openat2, dirFd, path, &how, sizeof how);
    // Any other failure comes back as -1 with errno set; only these three mark the call
    // unavailable.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) {
        unsupported.store(true, std::memory_order_relaxed);
        return std::nullopt;
    }
    return static_cast<int>(fd);
}

} // namespace pellmora::platform
