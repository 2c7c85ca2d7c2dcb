#include "platform/file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace pellmora::platform {

std::optional<FileFacts> fileFacts(const std::string& path) {
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    // st_blocks counts 512-byte units whatever the file system's block size.
    return FileFacts{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::uint64_t>(st.st_blocks) * 512};
}

} // namespace pellmora::platform
