#include "platform/file_ops.h"

#include "platform/posix/safe_path.h"
#include "platform/posix/stat_identity.h"
#include "platform/posix/trash.h"
#include "platform/posix/trash_info.h"
#include "platform/posix/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

namespace {

// A relative path names a file under the current folder; the trash records absolute
// paths, and the kernel's name for the current folder holds no links.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return {};
    std::string absolute = std::string(cwd) + "/" + path;
    std::free(cwd);
    return absolute;
}

std::string joinedPath(const PathParts& parts, std::size_t folderCount) {
    std::string joined;
    for (std::size_t i = 0; i < folderCount; ++i) joined += "/" + parts.folders[i];
    return joined;
}

// moveIntoTrash's answer: 0, or the errno of the step that failed.
Status moved(int error) {
    if (error != 0) return SystemError{error};
    return {};
}

} // namespace

Status deleteFile(const std::string& path) {
    OpenedParent opened;
    if (Status status = openParent(path, false, opened); !status) return status;
    // Flags 0: a folder is refused (EISDIR), as the Windows delete refuses one.
    if (::unlinkat(opened.parentFd(), opened.name.c_str(), 0) != 0) return lastSystemError();
    return {};
}

Status moveToTrash(const std::string& path, const FileIdentity& listed, std::string* trashPath) {
    errno = 0;
    const PathParts parts = splitPath(absolutePath(path));
    if (!parts.valid) return SystemError{errno != 0 ? errno : EINVAL};
    const std::string original = joinedPath(parts, parts.folders.size()) + "/" + parts.name;
    OpenedParent opened;
    if (Status status = openParent(original, true, opened); !status) return status;
    struct stat st {};
    if (::fstatat(opened.parentFd(), opened.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastSystemError();
    if (listed.recorded() && identityOf(st) != listed) return SystemError{kNotTheListedObject};
    if (S_ISDIR(st.st_mode)) return SystemError{EISDIR};

    const std::time_t now = std::time(nullptr);
    bool otherDevice = false;
    const std::optional<std::string> dataHome = userFolder(UserFolder::DataHome);
    if (!dataHome) return SystemError{ENOENT};
    errno = 0;
    std::string entry;
    if (auto home = openHomeTrash(*dataHome, st.st_dev, otherDevice)) {
        const int error =
            moveIntoTrash(*home, opened.parentFd(), opened.name, original, now, listed, entry);
        if (error == 0 && trashPath) *trashPath = home->place + "/files/" + entry;
        return moved(error);
    }
    // A home trash that could not be made is a failure, not a reason to use another trash.
    if (!otherDevice) return lastSystemError();

    // Never copied across devices: the file goes to its own volume's trash or nowhere.
    const std::size_t top = topdirIndex(opened.devices, st.st_dev);
    if (top >= opened.levels.size()) return SystemError{EXDEV};
    errno = 0;
    const auto volume = openVolumeTrash(opened.levels[top].get(), ::getuid());
    if (!volume) return lastSystemError();
    const std::string topdir = top == 0 ? "/" : joinedPath(parts, top);
    const int error = moveIntoTrash(*volume, opened.parentFd(), opened.name,
                                    relativeToTopdir(original, topdir), now, listed, entry);
    if (error == 0 && trashPath)
        *trashPath = (top == 0 ? "" : topdir) + "/" + volume->place + "/files/" + entry;
    return moved(error);
}

} // namespace pellmora::platform
