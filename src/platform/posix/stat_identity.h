#pragma once
// A listed entry's identity as the POSIX stat of its name reports it.
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace pellmora::platform {

inline FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::File;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    return FileKind::Other;
}

inline FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            kindOf(st.st_mode)};
}

} // namespace pellmora::platform
