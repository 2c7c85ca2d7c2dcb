#include "platform/posix/trash.h"

#include "platform/posix/file_io.h"
#include "platform/posix/stat_identity.h"
#include "platform/posix/trash_info.h"
#include "platform/result.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellmora::platform {

namespace {

constexpr unsigned kMaxNameAttempts = 10000;

// Creates `name` in `parent` with mode 0700 unless it exists, then opens it as a folder.
UniqueFd makeFolder(int parent, const std::string& name, bool followLink) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return UniqueFd();
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    return UniqueFd(::openat(parent, name.c_str(), flags));
}

std::optional<struct stat> statOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return st;
}

std::optional<TrashFolder> openTrashParts(int trashFd, bool followLink) {
    TrashFolder trash{
        makeFolder(trashFd, "files", followLink), makeFolder(trashFd, "info", followLink), {}};
    if (!trash.files.valid() || !trash.info.valid()) return std::nullopt;
    return trash;
}

// The user's own folder of a volume trash: never a link, never someone else's.
std::optional<TrashFolder> openOwnTrash(int parent, const std::string& name, uid_t uid,
                                        std::string place) {
    const UniqueFd own = makeFolder(parent, name, false);
    if (!own.valid()) return std::nullopt;
    const auto st = statOf(own.get());
    if (!st || st->st_uid != uid) return std::nullopt;
    auto trash = openTrashParts(own.get(), false);
    if (trash) trash->place = std::move(place);
    return trash;
}

// The record whole and on the disk before the file moves; 0 or the errno of the failure.
int writeRecord(int fd, const std::string& text) {
    if (const Status written = writeAll(fd, text); !written) return written.error().code;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE: the caller has just seen `to` free and holds
    // its info name, so only another program writing into files/ directly could race us.
    return ::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0 ? 0 : errno;
}

// 0 while `name` of `folder` is the object listed (or nothing was recorded), else the errno
// of the stat or kNotTheListedObject.
int stillListed(int folder, const std::string& name, const FileIdentity& listed) {
    if (!listed.recorded()) return 0;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    return identityOf(st) == listed ? 0 : kNotTheListedObject;
}

// One attempt at one trash name: EEXIST when the name is taken.
int tryName(const TrashFolder& trash, int parentFd, const std::string& name,
            const std::string& entry, const std::string& infoText, const FileIdentity& listed) {
    const std::string infoName = entry + ".trashinfo";
    // O_EXCL reserves the name against other programs trashing at the same moment.
    const UniqueFd info(::openat(trash.info.get(), infoName.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!info.valid()) return errno;
    struct stat st {};
    int result = 0;
    if (::fstatat(trash.files.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        result = EEXIST; // an item without info file still owns its name
    else if ((result = writeRecord(info.get(), infoText)) == 0 &&
             (result = stillListed(parentFd, name, listed)) == 0)
        result = renameNoReplace(parentFd, name, trash.files.get(), entry);
    if (result != 0) ::unlinkat(trash.info.get(), infoName.c_str(), 0);
    return result;
}

} // namespace

std::optional<TrashFolder> openHomeTrash(const std::string& dataHome, dev_t fileDevice,
                                         bool& otherDevice) {
    otherDevice = false;
    std::vector<std::string> names = pathNames(dataHome, "/");
    names.push_back("Trash");
    // The user's own data folder may lie behind links they set up, so these are followed.
    UniqueFd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::size_t existing = 0;
    for (; existing < names.size() && folder.valid(); ++existing) {
        UniqueFd next(
            ::openat(folder.get(), names[existing].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.valid() && errno == ENOENT) break;
        folder = std::move(next);
    }
    if (!folder.valid()) return std::nullopt;
    const auto st = statOf(folder.get());
    if (!st) return std::nullopt;
    if (st->st_dev != fileDevice) {
        otherDevice = true;
        return std::nullopt;
    }
    for (std::size_t i = existing; i < names.size() && folder.valid(); ++i)
        folder = makeFolder(folder.get(), names[i], true);
    if (!folder.valid()) return std::nullopt;
    auto trash = openTrashParts(folder.get(), true);
    if (trash) trash->place = dataHome + "/Trash";
    return trash;
}

std::optional<TrashFolder> openVolumeTrash(int topdirFd, uid_t uid) {
    const std::string uidText = std::to_string(uid);
    const UniqueFd shared(
        ::openat(topdirFd, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared.valid()) {
        const auto st = statOf(shared.get());
        if (st && (st->st_mode & S_ISVTX)) {
            if (auto trash = openOwnTrash(shared.get(), uidText, uid, ".Trash/" + uidText))
                return trash;
        }
    }
    return openOwnTrash(topdirFd, ".Trash-" + uidText, uid, ".Trash-" + uidText);
}

int moveIntoTrash(const TrashFolder& trash, int parentFd, const std::string& name,
                  const std::string& originalPath, std::time_t now, const FileIdentity& listed,
                  std::string& entry) {
    const std::string infoText =
        trashInfoText(encodeTrashPath(originalPath), formatDeletionDate(now));
    for (unsigned attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        entry = trashEntryName(name, attempt);
        const int result = tryName(trash, parentFd, name, entry, infoText, listed);
        if (result != EEXIST) return result;
    }
    return EEXIST;
}

} // namespace pellmora::platform
