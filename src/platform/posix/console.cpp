#include "platform/console.h"

#include <climits>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pellmora::platform {

int terminalColumns(std::FILE* stream) {
    struct winsize size {};
    return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::optional<std::string> fullPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

} // namespace pellmora::platform
