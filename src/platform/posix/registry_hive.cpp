// The settings hive on Linux: a text file (see hive_format.h). The machine-wide file is
// /var/lib/pellmora/hive.reg; a user who can't write it gets writes redirected to
// ${XDG_CONFIG_HOME:-$HOME/.config}/pellmora/hive.reg. Reads look first in the file that
// writes go to, so the value written last is the one read back, then in the other file
// for the values that one lacks. PELLMORA_HIVE names a single file that is the whole
// store instead; PELLMORA_HIVE_MACHINE moves the machine-wide file.
#include "platform/folder.h"
#include "platform/key_path.h"
#include "platform/posix/file_io.h"
#include "platform/posix/hive_format.h"
#include "platform/posix/user_folders.h"
#include "platform/registry.h"
#include "platform/set_aside_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

constexpr std::size_t kMaxHiveSize = 16 << 20;    // far beyond any real hive; stops a runaway read
constexpr int kMaxLinkHops = 40;                  // the kernel's own limit on a path's links
constexpr std::string_view kTempSuffix = ".tmp-"; // and six letters or digits, as mkostemp makes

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
    const std::optional<std::string> base = userFolder(UserFolder::ConfigHome);
    if (!base) return std::nullopt;
    return Store{joinPath(*base, "pellmora/hive.reg"), 0700, 0600};
}

// The stores in the order writes try them: the machine-wide one, then the per-user one.
std::vector<Store> storesInWriteOrder() {
    if (const std::string single = environment("PELLMORA_HIVE"); !single.empty())
        return {Store{single, 0700, 0600}};
    const std::string machine = environment("PELLMORA_HIVE_MACHINE");
    std::vector<Store> stores = {
        {machine.empty() ? "/var/lib/pellmora/hive.reg" : machine, 0755, 0644}};
    if (auto user = userStore()) stores.push_back(std::move(*user));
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

struct LoadedHive {
    std::optional<Hive> hive; // an empty hive when the file doesn't exist
    HiveParseError bad;       // where the text breaks the format; line 0 when it doesn't
};

// Nothing when the file can't be read or parsed.
LoadedHive loadHive(const std::string& file) {
    // O_NONBLOCK keeps a FIFO in the hive's place from hanging the open.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {errno == ENOENT || errno == ENOTDIR ? std::optional(Hive{}) : std::nullopt, {}};
    struct stat info {};
    std::string text;
    const bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && readAll(fd, text);
    close(fd);
    LoadedHive loaded;
    if (read) loaded.hive = parseHive(text, &loaded.bad);
    return loaded;
}

// Writes a temporary file beside the hive, syncs it and renames it over the hive, so a
// reader, or the disk after a crash, holds the old file or the new one, never a part.
bool replaceFile(const Store& store, std::string_view text, mode_t mode) {
    return platform::replaceFile(store.file, store.file + std::string(kTempSuffix) + "XXXXXX", text,
                                 mode, true)
        .ok();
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

// Whether a write can go to the file. With `create` the missing folders are made on the
// way; without it nothing is touched, and a store whose folder is missing (so it holds
// nothing yet) counts as taking no writes.
bool canWrite(const Store& store, bool create) {
    const std::string folder = folderOf(store.file);
    if (create && !makeFolders(folder, store.folderMode)) return false;
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    struct stat info {};
    if (stat(store.file.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && faccessat(AT_FDCWD, store.file.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file a write replaces: the hive's file, or where the chain of symbolic links that
// starts there ends (which need not exist yet), so a linked hive stays linked. Nothing for
// a chain that doesn't end.
std::optional<std::string> linkTarget(std::string file) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char target[PATH_MAX];
        const ssize_t n = readlink(file.c_str(), target, sizeof target);
        if (n < 0) return file; // no link (or nothing) there
        if (n == 0 || static_cast<std::size_t>(n) == sizeof target) return std::nullopt;
        const std::string next(target, static_cast<std::size_t>(n));
        file = next.front() == '/' ? next : folderOf(file) + '/' + next;
    }
    return std::nullopt;
}

// The store as a write sees it, its file resolved; nothing when a write can't go there.
std::optional<Store> writableStore(const Store& store, bool create) {
    auto file = linkTarget(store.file);
    if (!file) return std::nullopt;
    Store resolved{std::move(*file), store.folderMode, store.fileMode};
    if (!canWrite(resolved, create)) return std::nullopt;
    return resolved;
}

// Reads look first in the store that writes go to; where the machine-wide store takes no
// writes, that is the per-user one (or none, and the user's own values still come first).
std::vector<Store> storesInReadOrder() {
    std::vector<Store> stores = storesInWriteOrder();
    if (stores.size() > 1 && !writableStore(stores.front(), false)) std::swap(stores[0], stores[1]);
    return stores;
}

// The hives of the stores in read order; a file that can't be read or parsed adds nothing.
std::vector<Hive> loadForReading() {
    std::vector<Hive> hives;
    for (const Store& store : storesInReadOrder())
        if (auto loaded = loadHive(store.file); loaded.hive)
            hives.push_back(std::move(*loaded.hive));
    return hives;
}

// Removes the temporary files that writes killed before their rename left beside the
// hive. Called under the lock, so no live writer's file is among them. Only regular
// files named as ours go; a symbolic link is never followed nor removed.
void removeStaleTemps(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string prefix =
        file.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kTempSuffix);
    const int folder = open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    DIR* entries = fdopendir(folder);
    if (!entries) {
        close(folder);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) ||
            !std::ranges::all_of(name.substr(prefix.size()), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c));
            }))
            continue;
        struct stat info {};
        if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            unlinkat(folder, entry->d_name, 0);
    }
    closedir(entries); // closes `folder` too
}

// Renames an unparseable hive to "<file>.bad-<UTC time>" beside it, never replacing a file
// already there. Nothing when it can't be renamed.
std::optional<std::string> setAside(const std::string& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32];
    if (!gmtime_r(&now, &utc) || std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc) == 0)
        return std::nullopt;
    const std::string base = file + ".bad-" + stamp;
    for (int n = 1; n < 100; ++n) { // a second one within the same second gets "-2", ...
        const std::string keptAs = n == 1 ? base : base + '-' + std::to_string(n);
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, keptAs.c_str(), RENAME_NOREPLACE) == 0)
            return keptAs;
        if (errno == EEXIST) continue;
        if (errno != EINVAL) return std::nullopt;
        // A file system without that rename: a new link refuses an existing name as well.
        if (link(file.c_str(), keptAs.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (unlink(file.c_str()) == 0) return keptAs;
        unlink(keptAs.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

// Serialises writers of one hive file. The hive is replaced by every write, so the lock
// lives in a file of its own beside it.
class WriteLock {
public:
    WriteLock(const std::string& hiveFile, mode_t mode)
        // A symbolic link in the lock's place is refused, never followed to create a file.
        : m_fd(open((hiveFile + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                    mode)) {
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
    std::optional<std::vector<Hive>> hives; // read when the key was opened for reading
    std::optional<Store> target; // where set() writes; nothing for a key opened for reading
};

std::optional<RegistryKey> RegistryKey::openForRead(const std::string& path) {
    if (!isValidKeyPath(path)) return std::nullopt;
    std::vector<Hive> hives = loadForReading();
    if (std::ranges::none_of(hives, [&](const Hive& hive) { return hive.hasKey(path); }))
        return std::nullopt;
    return RegistryKey(std::make_unique<Native>(Native{path, std::move(hives), std::nullopt}));
}

std::optional<RegistryKey> RegistryKey::openForWrite(const std::string& path) {
    if (!isValidKeyPath(path)) return std::nullopt;
    for (const Store& store : storesInWriteOrder())
        if (auto target = writableStore(store, true))
            return RegistryKey(
                std::make_unique<Native>(Native{path, std::nullopt, std::move(target)}));
    return std::nullopt;
}

std::optional<RegValue> RegistryKey::query(const std::string& name) const {
    const std::vector<Hive> fresh = m_native->hives ? std::vector<Hive>() : loadForReading();
    for (const Hive& hive : m_native->hives ? *m_native->hives : fresh)
        if (const RegValue* value = hive.find(m_native->path, name)) return *value;
    return std::nullopt;
}

bool RegistryKey::set(const std::string& name, const RegValue& value) {
    if (!m_native->target) return false;
    const Store& store = *m_native->target;
    const WriteLock lock(store.file, store.fileMode);
    if (!lock.held()) return false;
    removeStaleTemps(store.file);
    struct stat info {};
    const mode_t mode =
        stat(store.file.c_str(), &info) == 0 ? info.st_mode & 07777 : store.fileMode;
    // Under the lock the file is read afresh, so a value another instance wrote stays.
    LoadedHive loaded = loadHive(store.file);
    if (!loaded.hive && loaded.bad.line > 0) {
        // A file that breaks the format is kept under a new name, and a fresh one started.
        auto keptAs = setAside(store.file);
        if (!keptAs) return false;
        noteSetAsideStore(
            {store.file, std::move(*keptAs), loaded.bad.line, std::move(loaded.bad.reason)});
        loaded.hive.emplace();
    }
    if (!loaded.hive) return false; // a file we can't read back is never overwritten
    loaded.hive->set(m_native->path, name, value);
    return replaceFile(store, serializeHive(*loaded.hive), mode);
}

RegistryKey::RegistryKey(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

} // namespace pellmora::platform
