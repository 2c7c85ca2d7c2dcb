/*
 * Loops write until the buffer is drained, and builds a replacement in a mkostemp file beside the
 * target before renaming it over it; any failure unlinks that file.
 */
#include "platform/posix/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

Status writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return lastSystemError();
        if (n == 0) return SystemError{EIO};
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Status replaceFile(const std::string& path, std::string tempTemplate, std::string_view text,
                   mode_t mode, bool sync) {
    // mkostemp fills in the XXXXXX of tempTemplate in place, so the later c_str calls name the
    // file actually created.
    const int fd = ::mkostemp(tempTemplate.data(), O_CLOEXEC);
    if (fd < 0) return lastSystemError();
    Status written = ::fchmod(fd, mode) == 0 ? writeAll(fd, text) : lastSystemError();
    if (written && sync && ::fsync(fd) != 0) written = lastSystemError();
    // A close error is kept only when nothing failed earlier, so the first errno wins.
    if (::close(fd) != 0 && written) written = lastSystemError();
    if (written && ::rename(tempTemplate.c_str(), path.c_str()) != 0) written = lastSystemError();
    if (!written) ::unlink(tempTemplate.c_str());
    return written;
}

} // namespace pellmora::platform
