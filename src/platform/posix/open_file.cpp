/*
 * Reads a whole file into a string with raw POSIX calls, returning the system error if opening or
 * any read fails.
 */
#include "platform/open_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pellmora::platform {

Result<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastSystemError();
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        // A read interrupted by a signal is retried, not reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The error is taken before close, which could overwrite errno.
            const SystemError error = lastSystemError();
            ::close(fd);
            return error;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace pellmora::platform
