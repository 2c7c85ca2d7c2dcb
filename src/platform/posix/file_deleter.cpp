#include "platform/file_ops.h"

#include "platform/posix/safe_path.h"
#include "platform/posix/stat_identity.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

struct FileDeleter::Held {
    UniqueFd folder;
    std::string prefix; // the bytes of the path that opened it, up to its last separator
};

FileDeleter::FileDeleter() : m_held(std::make_unique<Held>()) {}
FileDeleter::~FileDeleter() = default;

namespace {

// Removes `name` of `folder` if it is still the object listed, asked on that same handle
// right before the unlink.
Status unlinkListed(int folder, const char* name, const FileIdentity& listed) {
    if (listed.recorded()) {
        struct stat st {};
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return lastSystemError();
        if (identityOf(st) != listed) return SystemError{kNotTheListedObject};
    }
    if (::unlinkat(folder, name, 0) != 0) return lastSystemError();
    return {};
}

} // namespace

Status FileDeleter::deleteFile(const std::string& path) { return deleteFile(path, {}); }

Status FileDeleter::deleteFile(const std::string& path, const FileIdentity& listed) {
    const std::size_t slash = path.rfind('/');
    const std::string_view prefix =
        std::string_view(path).substr(0, slash == std::string::npos ? 0 : slash + 1);
    if (m_held->folder.valid() && prefix == m_held->prefix) {
        // The folders were checked with these very bytes; the name still needs its own.
        const std::string_view name = std::string_view(path).substr(prefix.size());
        if (name.empty() || name == "." || name == ".." || name.find('\0') != name.npos)
            return SystemError{EINVAL};
        return unlinkListed(m_held->folder.get(), name.data(), listed); // the path's own end
    }
    m_held->folder = UniqueFd();
    OpenedParent opened;
    if (Status status = openParent(path, false, opened); !status) {
        // A link or a file where a folder of the path was: the path leads elsewhere now.
        const int code = status.error().code;
        if (listed.recorded() && (code == ELOOP || code == ENOTDIR))
            return SystemError{kNotTheListedObject};
        return status;
    }
    const Status removed = unlinkListed(opened.parentFd(), opened.name.c_str(), listed);
    m_held->folder = std::move(opened.levels.back());
    m_held->prefix.assign(prefix);
    return removed;
}

} // namespace pellmora::platform
