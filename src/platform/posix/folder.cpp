#include "platform/folder.h"

#include "platform/posix/pseudo_fs.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pellmora::platform {

struct Folder::Native {
    int fd = -1;
    dev_t device = 0;
    bool readBefore = false; // a second read starts over from the first entry
    ~Native() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// Takes ownership of fd. A folder on a pseudo file system is never entered.
std::unique_ptr<Folder::Native> adopt(int fd, const dev_t* parentDevice, bool stayOnVolume) {
    if (fd < 0) return nullptr;
    auto native = std::make_unique<Folder::Native>();
    native->fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return nullptr;
    native->device = st.st_dev;
    const bool crossesMount = parentDevice == nullptr || *parentDevice != st.st_dev;
    if (crossesMount && parentDevice != nullptr && stayOnVolume) return nullptr;
    if (crossesMount && isPseudoFileSystem(fd)) return nullptr;
    return native;
}

constexpr int kMountPoint = -2;  // the name is where another file system is mounted
constexpr int kUnsupported = -3; // the kernel can't tell (no openat2, or filtered)

// Opens a sub-folder unless that crosses a mount (openat2 refuses to, Linux 5.6).
int openOnSameMount(int parent, const char* name, int flags) {
    static std::atomic<bool> unsupported = false;
    if (unsupported.load(std::memory_order_relaxed)) return kUnsupported;
    struct open_how how {};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, parent, name, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EXDEV) return kMountPoint;
    if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
        unsupported.store(true, std::memory_order_relaxed);
        return kUnsupported;
    }
    return -1;
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1]; // NUL-terminated, runs on past the struct
};

std::uint8_t entryFlags(int dirFd, const char* name, unsigned char type) {
    if (type == DT_UNKNOWN) {
        // Some file systems don't report entry types: ask, without following a link.
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
    }
    std::uint8_t flags = name[0] == '.' ? kHidden : 0;
    if (type == DT_DIR) flags |= kDirectory;
    if (type == DT_LNK) flags |= kReparse;
    return flags;
}

} // namespace

Folder::Folder(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;
Folder::~Folder() = default;

std::optional<Folder> Folder::open(const std::string& path) {
    auto native = adopt(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), nullptr, false);
    if (!native) return std::nullopt;
    return Folder(std::move(native));
}

std::optional<Folder> Folder::openChild(std::string_view name, bool stayOnVolume) const {
    const std::string child(name);
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // Most sub-folders lie on their parent's volume: then one call opens them and
    // nothing else needs asking.
    if (const int fd = openOnSameMount(m_native->fd, child.c_str(), flags); fd >= 0) {
        auto native = std::make_unique<Native>();
        native->fd = fd;
        native->device = m_native->device;
        return Folder(std::move(native));
    } else if (fd != kMountPoint && fd != kUnsupported) {
        return std::nullopt;
    }
    const int fd = ::openat(m_native->fd, child.c_str(), flags);
    auto native = adopt(fd, &m_native->device, stayOnVolume);
    if (!native) return std::nullopt;
    return Folder(std::move(native));
}

void Folder::read(FolderEntries& out) const {
    out.clear();
    const int fd = m_native->fd;
    if (m_native->readBefore && ::lseek(fd, 0, SEEK_SET) != 0) return;
    m_native->readBefore = true;
    alignas(LinuxDirent64) char buffer[64 * 1024];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) return; // the end, or an error that keeps what was read
        for (long offset = 0; offset < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            out.add(name, entryFlags(fd, name, entry->d_type));
        }
    }
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

char pathSeparator() { return '/'; }

} // namespace pellmora::platform
