#include "platform/posix/safe_path.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            std::string component = path.substr(start, end - start);
            if (component == "." || component == "..") return parts;
            parts.folders.push_back(std::move(component));
        }
        start = end + 1;
    }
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
    static std::atomic<bool> unsupported = false;
    if (unsupported.load(std::memory_order_relaxed)) return std::nullopt;
    std::string parent = parts.absolute ? "/" : (parts.folders.empty() ? "." : "");
    for (std::size_t i = 0; i < parts.folders.size(); ++i)
        parent += (i == 0 ? "" : "/") + parts.folders[i];
    struct open_how how {};
    how.flags = kWalkFlags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, parent.c_str(), &how, sizeof how);
    // Old kernels, and sandboxes that filter the call, say so with these.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) {
        unsupported.store(true, std::memory_order_relaxed);
        return std::nullopt;
    }
    return UniqueFd(static_cast<int>(fd));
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
