/*
 * POSIX console and path queries: terminal checks go through the stream's descriptor, and paths
 * are resolved or tested with realpath and stat.
 */
#include "platform/console.h"

#include <climits>
#include <cstdlib>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

int terminalColumns(std::FILE* stream) {
    struct winsize size {};
    // Gives 0 when the stream is not a terminal or its size can't be asked.
    return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    // Skips argv[0]; with argc 0 the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : argc), argv + argc);
}

void setBinaryOutput(std::FILE*) {}

Result<std::string> fullPath(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath follows links and fails when any part of the path is missing.
    if (!::realpath(path.c_str(), resolved)) return lastSystemError();
    return std::string(resolved);
}

Result<bool> isFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return lastSystemError();
    return S_ISDIR(st.st_mode);
}

} // namespace pellmora::platform
