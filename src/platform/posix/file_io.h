#pragma once
// Writing a whole buffer to a descriptor, and replacing a file so that a reader never
// meets a part of it.
#include "platform/result.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace pellmora::platform {

// Writes every byte, going on after an interrupted or short write. Fails with the errno
// of the write that failed (EIO for one that wrote nothing).
Status writeAll(int fd, std::string_view data);

// Writes text to a new file made from `tempTemplate` (a path in the same folder as
// `path`, ending in "XXXXXX"), gives it exactly `mode` (the umask aside), syncs it to
// the disk when `sync`, and renames it over `path`. The temporary file is gone again on
// failure.
Status replaceFile(const std::string& path, std::string tempTemplate, std::string_view text,
                   mode_t mode, bool sync);

} // namespace pellmora::platform
