#include "platform/posix/safe_path.h"

#include "platform/posix/openat2.h"
#include "platform/text.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
}

int UniqueFd::release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

PathParts splitPath(const std::string& path) {
    PathParts parts;
    if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) return parts;
    parts.absolute = path.front() == '/';
    parts.folders = pathNames(path, "/");
    for (const std::string& name : parts.folders)
        if (name == "." || name == "..") return parts;
    parts.name = std::move(parts.folders.back());
    parts.folders.pop_back();
    parts.valid = true;
    return parts;
}

namespace {

// O_PATH is enough to walk through a folder and to name it in the *at calls, and needs
// no read permission on it.
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool addLevel(UniqueFd fd, bool keepChain, OpenedParent& out) {
    if (!fd.valid()) return false;
    if (keepChain) {
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return false;
        out.devices.push_back(st.st_dev);
    } else {
        out.levels.clear();
    }
    out.levels.push_back(std::move(fd));
    return true;
}

// The parent in one call where the kernel can refuse every link on the way itself
// (openat2, Linux 5.6). Nothing when it can't; then the folders are opened one by one.
std::optional<UniqueFd> openResolvedParent(const PathParts& parts) {
    std::string parent = parts.absolute ? "/" : (parts.folders.empty() ? "." : "");
    for (std::size_t i = 0; i < parts.folders.size(); ++i)
        parent += (i == 0 ? "" : "/") + parts.folders[i];
    const std::optional<int> fd =
        openat2IfSupported(AT_FDCWD, parent.c_str(), kWalkFlags, RESOLVE_NO_SYMLINKS);
    if (!fd) return std::nullopt;
    return UniqueFd(*fd);
}

} // namespace

Status openParent(const std::string& path, bool keepChain, OpenedParent& out) {
    out = OpenedParent{};
    PathParts parts = splitPath(path);
    if (!parts.valid) return SystemError{EINVAL};
    if (!keepChain) {
        if (auto parent = openResolvedParent(parts)) {
            if (!parent->valid()) return lastSystemError();
            out.levels.push_back(std::move(*parent));
            out.name = std::move(parts.name);
            return {};
        }
    }
    if (!addLevel(UniqueFd(::open(parts.absolute ? "/" : ".", kWalkFlags)), keepChain, out))
        return lastSystemError();
    for (const std::string& folder : parts.folders) {
        UniqueFd next(::openat(out.parentFd(), folder.c_str(), kWalkFlags));
        if (!addLevel(std::move(next), keepChain, out)) return lastSystemError();
    }
    out.name = std::move(parts.name);
    return {};
}

} // namespace pellmora::platform
