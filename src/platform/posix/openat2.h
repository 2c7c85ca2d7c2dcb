#pragma once
// openat2 (Linux 5.6), which lets the kernel itself refuse links and mount crossings on
// the way to a name, where the kernel has it.
#include <cstdint>
#include <optional>

namespace pellmora::platform {

// The new descriptor, or -1 with errno set. Nothing once the kernel, or a sandbox that
// filters the call, has said it doesn't have it (ENOSYS, EPERM, E2BIG): the caller then
// takes the older way, and so does every later call.
std::optional<int> openat2IfSupported(int dirFd, const char* path, std::uint64_t flags,
                                      std::uint64_t resolve);

} // namespace pellmora::platform
