// The settings hive on Linux: a text file (see hive_format.h). The machine-wide file is
// /var/lib/pellmora/hive.reg; a user who can't write it gets writes redirected to
// ${XDG_CONFIG_HOME:-$HOME/.config}/pellmora/hive.reg. Reads look first in the file that
// writes go to, so the value written last is the one read back, then in the other file
// for the values that one lacks. PELLMORA_HIVE names a single file that is the whole
// store instead; PELLMORA_HIVE_MACHINE moves the machine-wide file.
#include "platform/folder.h"
#include "platform/key_path.h"
#include "platform/posix/file_io.h"
#include "platform/posix/hive_file.h"
#include "platform/posix/hive_format.h"
#include "platform/posix/hive_lock.h"
#include "platform/posix/user_folders.h"
#include "platform/registry.h"
#include "platform/store_notes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

constexpr std::string_view kTempSuffix = ".tmp-"; // and six letters or digits, as mkostemp makes

// One hive file and the modes of the folder and file a write creates for it: never open
// to writes of group or others.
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

// Writes a temporary file beside the hive, syncs it and renames it over the hive, so a
// reader, or the disk after a crash, holds the old file or the new one, never a part.
Status replaceFile(const Store& store, std::string_view text, mode_t mode) {
    return platform::replaceFile(store.file, store.file + std::string(kTempSuffix) + "XXXXXX", text,
                                 mode, true);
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

// The store as a write sees it, its file resolved where its links lead (so a linked hive
// stays linked); nothing when a write can't go there. A link of another user on the way
// is noted when `create` asks for a write.
std::optional<Store> writableStore(const Store& store, bool create) {
    HiveTarget target = resolveHive(store.file);
    if (target.refused && create) noteStore(std::move(*target.refused));
    if (target.file.empty()) return std::nullopt;
    Store resolved{std::move(target.file), store.folderMode, store.fileMode};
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

// The hives of the stores in read order; a file that can't be reached, read or parsed adds
// nothing.
std::vector<Hive> loadForReading() {
    std::vector<Hive> hives;
    for (const Store& store : storesInReadOrder()) {
        const HiveTarget target = resolveHive(store.file);
        if (target.file.empty()) continue;
        if (LoadedHive loaded = loadHive(target.file); loaded.hive)
            hives.push_back(std::move(*loaded.hive));
    }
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

Status RegistryKey::set(const std::string& name, const RegValue& value) {
    // A key opened for reading takes no writes, as the registry refuses a read-only handle.
    if (!m_native->target) return SystemError{EBADF};
    const Store& store = *m_native->target;
    const HiveLock lock(store.file, kHiveLockWait);
    if (lock.state() == HiveLock::State::Busy) {
        // Given up and said, so that a start-up goes on: nothing was written.
        noteStore(UnsavedSetting{lock.file(), static_cast<int>(kHiveLockWait.count())});
        return {};
    }
    if (lock.state() != HiveLock::State::Held) return SystemError{ENOLCK};
    removeStaleTemps(store.file);
    struct stat info {};
    const mode_t mode =
        stat(store.file.c_str(), &info) == 0 ? info.st_mode & 07777 : store.fileMode;
    // Under the lock the file is read afresh, so a value another instance wrote stays.
    LoadedHive loaded = loadHive(store.file);
    if (loaded.unusable) {
        // A file that is no usable hive is kept under a new name, and a fresh one started.
        auto keptAs = setAside(store.file);
        if (!keptAs) return lastSystemError();
        noteStore(SetAsideStore{store.file, std::move(*keptAs), loaded.unusable->line,
                                std::move(loaded.unusable->reason)});
        loaded.hive.emplace();
    }
    // A file we can't read back is never overwritten.
    if (!loaded.hive) return SystemError{EACCES};
    loaded.hive->set(m_native->path, name, value);
    return replaceFile(store, serializeHive(*loaded.hive), mode);
}

RegistryKey::RegistryKey(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

} // namespace pellmora::platform
