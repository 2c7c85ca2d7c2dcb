#include "platform/script_folder.h"

#include "platform/folder.h"
#include "platform/posix/script_file_native.h"
#include "platform/posix/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string_view>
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

// Program folders of the system, whose contents come with the system or a package; the
// file system hierarchy keeps a program's changing data elsewhere.
bool isSystemFolder(const std::string& folder) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                     &std::free);
    if (!real) return false;
    const std::string_view path = real.get();
    for (const std::string_view top : {"/usr", "/opt", "/bin", "/sbin"}) {
        if (path.starts_with(top) && (path.size() == top.size() || path[top.size()] == '/'))
            return true;
    }
    return false;
}

} // namespace

bool canHoldScript(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !isClosedToOthers(st)) return false;
    if (isSystemFolder(folder)) return false;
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
