/*
 * Gives a path's modification time in whole epoch seconds, a link's own rather than its target's,
 * or nothing on failure.
 */
#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace pellmora::platform {

std::optional<std::int64_t> modificationTime(const std::string& path) {
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

} // namespace pellmora::platform
