// The settings hive on Linux: a text file (see hive_format.h). The machine-wide file is
// /var/lib/pellmora/hive.reg; a user who can't write it gets writes redirected to
// ${XDG_CONFIG_HOME:-$HOME/.config}/pellmora/hive.reg, and reads look there first.
// PELLMORA_HIVE names a single file that is the whole store instead;
// PELLMORA_HIVE_MACHINE moves the machine-wide file.
#include "platform/hive_format.h"
#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

constexpr std::size_t kMaxHiveSize = 16 << 20; // far beyond any real hive; stops a runaway read

// One hive file and the modes of the folder and file a write creates for it.
struct Store {
    std::string file;
    mode_t folderMode;
    mode_t fileMode;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<Store> userStore() {
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != '/') { // a relative value is ignored, as XDG says
        const std::string home = environment("HOME");
        if (home.empty()) return std::nullopt;
        base = home + "/.config";
    }
    return Store{base + "/pellmora/hive.reg", 0700, 0600};
}

// The stores in the order reads consult them; writes try them in the reverse order.
std::vector<Store> storesInReadOrder() {
    if (const std::string single = environment("PELLMORA_HIVE"); !single.empty())
        return {Store{single, 0700, 0600}};
    std::vector<Store> stores;
    if (auto user = userStore()) stores.push_back(std::move(*user));
    const std::string machine = environment("PELLMORA_HIVE_MACHINE");
    stores.push_back({machine.empty() ? "/var/lib/pellmora/hive.reg" : machine, 0755, 0644});
    return stores;
}

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

bool readAll(int fd, std::string& text) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxHiveSize) return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// An empty hive when the file doesn't exist; nothing when it can't be read or parsed.
std::optional<Hive> loadHive(const std::string& file) {
    // O_NONBLOCK keeps a FIFO in the hive's place from hanging the open.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? std::optional(Hive{}) : std::nullopt;
    struct stat info {};
    std::string text;
    const bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && readAll(fd, text);
    close(fd);
    return read ? parseHive(text) : std::nullopt;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes a temporary file beside the hive, syncs it and renames it over the hive, so a
// reader, or the disk after a crash, holds the old file or the new one, never a part.
bool replaceFile(const Store& store, std::string_view text) {
    struct stat info {};
    const mode_t mode =
        stat(store.file.c_str(), &info) == 0 ? info.st_mode & 07777 : store.fileMode;
    std::string temp = store.file + ".tmp-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = fchmod(fd, mode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && rename(temp.c_str(), store.file.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

// Creates `folder` and any missing folder above it with exactly `mode`.
bool makeFolders(const std::string& folder, mode_t mode) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (errno != ENOENT) return false;
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent, mode)) return false;
    if (mkdir(folder.c_str(), mode) != 0) return errno == EEXIST; // another instance made it
    return chmod(folder.c_str(), mode) == 0; // the umask must not narrow a machine-wide folder
}

bool canWrite(const Store& store) {
    const std::string folder = folderOf(store.file);
    if (!makeFolders(folder, store.folderMode)) return false;
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    struct stat info {};
    if (stat(store.file.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && faccessat(AT_FDCWD, store.file.c_str(), W_OK, AT_EACCESS) == 0;
}

// Serialises writers of one hive file. The hive is replaced by every write, so the lock
// lives in a file of its own beside it.
class WriteLock {
public:
    WriteLock(const std::string& hiveFile, mode_t mode)
        : m_fd(open((hiveFile + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, mode)) {
        int result = -1;
        while (m_fd >= 0 && (result = flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0 && m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~WriteLock() {
        if (m_fd >= 0) close(m_fd); // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

struct RegistryKey::Native {
    std::string path;
    std::vector<Store> reads;
    std::optional<Store> target; // where set() writes; nothing for a key opened for reading
};

std::optional<RegistryKey> RegistryKey::openForRead(const std::string& path) {
    if (!isValidKeyPath(path)) return std::nullopt;
    std::vector<Store> stores = storesInReadOrder();
    const bool exists = std::ranges::any_of(stores, [&](const Store& store) {
        const auto hive = loadHive(store.file);
        return hive && hive->hasKey(path);
    });
    if (!exists) return std::nullopt;
    return RegistryKey(std::make_unique<Native>(Native{path, std::move(stores), std::nullopt}));
}

std::optional<RegistryKey> RegistryKey::openForWrite(const std::string& path) {
    if (!isValidKeyPath(path)) return std::nullopt;
    std::vector<Store> stores = storesInReadOrder();
    const auto target = std::find_if(stores.rbegin(), stores.rend(), canWrite);
    if (target == stores.rend()) return std::nullopt;
    Store chosen = *target;
    return RegistryKey(
        std::make_unique<Native>(Native{path, std::move(stores), std::move(chosen)}));
}

std::optional<RegValue> RegistryKey::query(const std::string& name) const {
    for (const Store& store : m_native->reads) {
        const auto hive = loadHive(store.file);
        if (const RegValue* value = hive ? hive->find(m_native->path, name) : nullptr)
            return *value;
    }
    return std::nullopt;
}

bool RegistryKey::set(const std::string& name, const RegValue& value) {
    if (!m_native->target) return false;
    const Store& store = *m_native->target;
    // Under the lock the file is read afresh, so a value another instance wrote stays.
    const WriteLock lock(store.file, store.fileMode);
    if (!lock.held()) return false;
    auto hive = loadHive(store.file);
    if (!hive) return false; // a file we can't read back is never overwritten
    hive->set(m_native->path, name, value);
    return replaceFile(store, serializeHive(*hive));
}

RegistryKey::RegistryKey(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

} // namespace pellmora::platform
