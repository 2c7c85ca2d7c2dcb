#include "platform/script_folder.h"

#include "platform/folder.h"
#include "platform/posix/user_folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

namespace {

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
    const std::optional<std::string> state = userFolder(UserFolder::StateHome);
    if (!state) return std::nullopt;
    const std::string folder = joinPath(*state, "pellmora");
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
