#include "platform/script_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

namespace {

// The state folder of the XDG base directory rules: XDG_STATE_HOME when it is a full path,
// else ~/.local/state; nothing without a full HOME.
std::optional<std::string> stateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return std::nullopt;
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return (folder == "/" ? std::string() : folder) + "/.local/state";
}

// Makes every missing folder of path, each 0700 as the XDG rules ask.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

} // namespace

bool canCreateFilesIn(const std::string& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::optional<std::string> userScriptFolder() {
    const std::optional<std::string> state = stateHome();
    if (!state) return std::nullopt;
    std::string folder = *state;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += "/pellmora";
    if (!makeFolders(folder)) return std::nullopt;
    // The script is run from here, so the folder must be the user's own and closed to
    // everyone else, whoever made it.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder;
}

} // namespace pellmora::platform
