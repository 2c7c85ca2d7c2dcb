#include "platform/folder.h"

#include "platform/brief_lock.h"
#include "platform/posix/openat2.h"
#include "platform/posix/pseudo_fs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pellmora::platform {

namespace {

// A walk keeps at most this many folder handles open, and never more than a quarter of
// what the process may open, however deep it goes.
std::size_t heldHandleLimit() {
    constexpr std::size_t kMost = 32, kLeast = 4;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMost;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 4), kLeast, kMost);
}

struct Node;

// The open handles of one walk's folders, shallowest first. Past the limit one is given
// up; that folder is opened again from its nearest held ancestor when it is needed. The
// folders of a walk are opened and read on several threads: the lock guards every
// handle, and a handle in use (pinned) is never given up, so its number can't be closed
// and reused for another folder under a call that is using it.
struct HandlePool {
    std::mutex lock;
    std::size_t limit = heldHandleLimit();
    std::vector<Node*> held;

    void hold(Node& node);
    void forget(const Node& node) { std::erase(held, &node); }
};

// One folder of a walk: its handle while held, and how to find it again when not.
struct Node {
    int fd = -1;
    int pins = 0; // calls using fd right now
    dev_t device = 0;
    ino_t inode = 0; // recorded when the handle is given up
    std::size_t depth = 0;
    std::string name; // in the parent
    std::shared_ptr<Node> parent;
    std::shared_ptr<HandlePool> pool;

    ~Node() {
        // Under the lock: until forgotten, another thread may give this handle up. The
        // parent (and its lock-taking destructor) goes after this body, unlocked.
        const auto guard = briefLock(pool->lock);
        if (fd < 0) return;
        ::close(fd);
        pool->forget(*this);
    }
    void giveUp() {
        struct stat st {};
        inode = ::fstat(fd, &st) == 0 ? st.st_ino : 0;
        ::close(fd);
        fd = -1;
        pool->forget(*this);
    }
};

// Gives up the handle whose loss leaves the smallest stretch of folders without one, so
// the held folders thin out towards the top of the walk and a re-open stays short. The
// top folder, the newest, the folder it was opened from and every pinned one are kept.
void HandlePool::hold(Node& node) {
    held.push_back(&node);
    if (held.size() <= limit) return;
    std::size_t victim = 0, smallest = 0;
    for (std::size_t j = 1; j + 1 < held.size(); ++j) {
        if (!held[j]->parent || held[j] == node.parent.get() || held[j]->pins > 0) continue;
        const std::size_t low = std::min(held[j - 1]->depth, held[j + 1]->depth);
        const std::size_t high = std::max(held[j - 1]->depth, held[j + 1]->depth);
        const std::size_t gap = high - low;
        if (victim == 0 || gap < smallest) victim = j, smallest = gap;
    }
    if (victim != 0) held[victim]->giveUp();
}

// Called with the pool's lock held.
std::shared_ptr<Node> makeNode(int fd, dev_t device, std::shared_ptr<Node> parent,
                               std::string_view name) {
    auto node = std::make_shared<Node>();
    node->fd = fd;
    node->device = device;
    if (parent) {
        node->depth = parent->depth + 1;
        node->name = name;
        node->pool = parent->pool;
    } else {
        node->pool = std::make_shared<HandlePool>();
    }
    node->parent = std::move(parent);
    node->pool->hold(*node);
    return node;
}

// Opens a folder whose handle was given up again, one name at a time from its nearest
// held ancestor, never through a symbolic link. Each folder must still be the one the
// walk entered; -1 (and errno set) when one is gone or was replaced. Called with the
// pool's lock held.
int reopen(Node& node) {
    std::vector<Node*> chain;
    for (Node* n = &node; n->fd < 0; n = n->parent.get()) {
        if (!n->parent) {
            errno = EBADF;
            return -1;
        }
        chain.push_back(n);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Node& n = **it;
        const int fd =
            ::openat(n.parent->fd, n.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != n.device || st.st_ino != n.inode) {
            ::close(fd);
            errno = ENOENT; // the folder the walk entered is no longer there
            return -1;
        }
        n.fd = fd;
        n.pool->hold(n);
    }
    return node.fd;
}

// A folder's handle, opened again if it was given up, and kept from being given up while
// this lives.
class PinnedHandle {
public:
    explicit PinnedHandle(Node& node) : m_node(node) {
        const auto guard = briefLock(node.pool->lock);
        m_fd = node.fd >= 0 ? node.fd : reopen(node);
        if (m_fd >= 0) ++node.pins;
    }
    ~PinnedHandle() {
        if (m_fd < 0) return;
        const auto guard = briefLock(m_node.pool->lock);
        --m_node.pins;
    }
    PinnedHandle(const PinnedHandle&) = delete;
    PinnedHandle& operator=(const PinnedHandle&) = delete;
    int fd() const { return m_fd; } // -1 (errno set) when the folder can't be had again

private:
    Node& m_node;
    int m_fd;
};

std::shared_ptr<Node> lockedMakeNode(int fd, dev_t device, const std::shared_ptr<Node>& parent,
                                     std::string_view name) {
    if (!parent) return makeNode(fd, device, nullptr, name);
    const auto guard = briefLock(parent->pool->lock);
    return makeNode(fd, device, parent, name);
}

// Takes ownership of fd, -1 (with errno) when the open failed. A folder on a pseudo file
// system is never entered: that fails with no reason.
Result<std::shared_ptr<Node>> adopt(int fd, std::shared_ptr<Node> parent, std::string_view name,
                                    bool stayOnVolume) {
    if (fd < 0) return lastSystemError();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const SystemError error = lastSystemError();
        ::close(fd);
        return error;
    }
    const bool crossesMount = !parent || parent->device != st.st_dev;
    if ((crossesMount && parent && stayOnVolume) || (crossesMount && isPseudoFileSystem(fd))) {
        ::close(fd);
        return SystemError{};
    }
    return lockedMakeNode(fd, st.st_dev, parent, name);
}

constexpr int kMountPoint = -2;  // the name is where another file system is mounted
constexpr int kUnsupported = -3; // the kernel can't tell (no openat2, or filtered)

// Opens a sub-folder unless that crosses a mount (openat2 refuses to, Linux 5.6).
int openOnSameMount(int parent, const char* name, int flags) {
    const std::optional<int> fd = openat2IfSupported(
        parent, name, static_cast<std::uint64_t>(flags), RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS);
    if (!fd) return kUnsupported;
    if (*fd < 0 && errno == EXDEV) return kMountPoint;
    return *fd;
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1]; // NUL-terminated, runs on past the struct
};

// Some file systems don't report entry types: then the entry is asked, without following
// a link.
unsigned char entryType(int dirFd, const char* name, unsigned char type) {
    if (type != DT_UNKNOWN) return type;
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    return S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
}

std::uint8_t entryFlags(const char* name, unsigned char type) {
    std::uint8_t flags = name[0] == '.' ? kHidden : 0;
    if (type == DT_DIR) flags |= kDirectory;
    if (type == DT_LNK) flags |= kReparse;
    return flags;
}

FileKind entryKind(unsigned char type) {
    switch (type) {
    case DT_REG: return FileKind::File;
    case DT_DIR: return FileKind::Folder;
    case DT_LNK: return FileKind::Link;
    default: return FileKind::Other; // what couldn't be asked, too: it never matches a file
    }
}

} // namespace

struct Folder::Native {
    std::shared_ptr<Node> node;
    bool readBefore = false; // a second read starts over from the first entry
};

Folder::Folder(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;
Folder::~Folder() = default;

Result<Folder> Folder::open(const std::string& path) {
    auto node = adopt(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), nullptr, {}, false);
    if (!node) return node.error();
    return Folder(std::make_unique<Native>(Native{std::move(*node)}));
}

Result<Folder> Folder::openChild(std::string_view name, bool stayOnVolume) const {
    const std::shared_ptr<Node>& self = m_native->node;
    const PinnedHandle pinned(*self);
    const int parentFd = pinned.fd();
    if (parentFd < 0) return lastSystemError();
    const std::string child(name);
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // Most sub-folders lie on their parent's volume: then one call opens them and
    // nothing else needs asking.
    std::shared_ptr<Node> node;
    if (const int fd = openOnSameMount(parentFd, child.c_str(), flags); fd >= 0) {
        node = lockedMakeNode(fd, self->device, self, child);
    } else if (fd != kMountPoint && fd != kUnsupported) {
        return lastSystemError();
    } else {
        auto adopted = adopt(::openat(parentFd, child.c_str(), flags), self, child, stayOnVolume);
        if (!adopted) return adopted.error();
        node = std::move(*adopted);
    }
    return Folder(std::make_unique<Native>(Native{std::move(node)}));
}

Status Folder::read(FolderEntries& out, const std::function<bool()>& betweenBatches) const {
    out.clear();
    const PinnedHandle pinned(*m_native->node);
    const int fd = pinned.fd();
    if (fd < 0) return lastSystemError();
    if (m_native->readBefore && ::lseek(fd, 0, SEEK_SET) != 0) return lastSystemError();
    m_native->readBefore = true;
    out.setVolume(m_native->node->device);
    alignas(LinuxDirent64) char buffer[64 * 1024];
    std::size_t inBatch = 0;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n == 0) return {};
        if (n < 0) return lastSystemError(); // what was read before stays
        // A record holds its name and at least 19 bytes more (24 with the name's end and
        // padding): the batch's names fit in its bytes, its entries in a 24th of them.
        constexpr std::size_t kSmallestRecord = 24;
        out.reserveMore(static_cast<std::size_t>(n) / kSmallestRecord, static_cast<std::size_t>(n));
        for (long offset = 0; offset < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            const unsigned char type = entryType(fd, name, entry->d_type);
            out.add(name, entryFlags(name, type), entry->d_ino, entryKind(type));
            if (++inBatch == kFolderReadBatch && betweenBatches) {
                inBatch = 0;
                if (!betweenBatches()) return {};
            }
        }
    }
}

// Each reader pins at most two handles at once; they must leave room for the walk's own.
std::size_t folderReadersLimit() { return std::max<std::size_t>(1, heldHandleLimit() / 2); }

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    appendToPath(path, name);
    return path;
}

void appendToPath(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
}

char pathSeparator() { return '/'; }

} // namespace pellmora::platform
