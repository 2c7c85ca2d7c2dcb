#include "platform/file_ops.h"

#include "platform/posix/safe_path.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace pellmora::platform {

struct FileDeleter::Held {
    UniqueFd folder;
    std::string prefix; // the bytes of the path that opened it, up to its last separator
};

FileDeleter::FileDeleter() : m_held(std::make_unique<Held>()) {}
FileDeleter::~FileDeleter() = default;

Status FileDeleter::deleteFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view prefix =
        std::string_view(path).substr(0, slash == std::string::npos ? 0 : slash + 1);
    if (m_held->folder.valid() && prefix == m_held->prefix) {
        // The folders were checked with these very bytes; the name still needs its own.
        const std::string_view name = std::string_view(path).substr(prefix.size());
        if (name.empty() || name == "." || name == ".." || name.find('\0') != name.npos)
            return SystemError{EINVAL};
        if (::unlinkat(m_held->folder.get(), name.data(), 0) != 0) return lastSystemError();
        return {};
    }
    m_held->folder = UniqueFd();
    OpenedParent opened;
    if (Status status = openParent(path, false, opened); !status) return status;
    Status removed;
    if (::unlinkat(opened.parentFd(), opened.name.c_str(), 0) != 0) removed = lastSystemError();
    m_held->folder = std::move(opened.levels.back());
    m_held->prefix.assign(prefix);
    return removed;
}

} // namespace pellmora::platform
