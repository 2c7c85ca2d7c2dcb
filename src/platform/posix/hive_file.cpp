#include "platform/posix/hive_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

constexpr int kMaxLinkHops = 40; // the kernel's own limit on a path's links

enum class ReadOutcome { Read, TooLarge, Failed };

// Reads the whole file, refusing to hold more than a hive may be (the file may grow
// while it is read).
ReadOutcome readAll(int fd, std::string& text) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return ReadOutcome::Read;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadOutcome::Failed;
        if (text.size() + static_cast<std::size_t>(n) > kMaxHiveSize) return ReadOutcome::TooLarge;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

HiveTarget resolveHive(const std::string& file) {
    std::string at = file;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        // The owner is checked and the link read on the same open object, so a link swapped
        // in between can't pass on another's check.
        const int fd = open(at.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return {at, std::nullopt}; // nothing there (yet), or no way to it
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISLNK(info.st_mode)) {
            close(fd);
            return {at, std::nullopt};
        }
        if (info.st_uid != geteuid() && info.st_uid != 0) {
            close(fd);
            return {{}, RefusedLink{file, at, static_cast<unsigned>(info.st_uid)}};
        }
        char target[PATH_MAX];
        const ssize_t n = readlinkat(fd, "", target, sizeof target);
        close(fd);
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) return {};
        const std::string next(target, static_cast<std::size_t>(n));
        at = next.front() == '/' ? next : folderOf(at) + '/' + next;
    }
    return {};
}

LoadedHive loadHive(const std::string& file) {
    // O_NONBLOCK keeps a FIFO in the hive's place from hanging the open; O_NOFOLLOW refuses
    // a link put there since the name was resolved.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        LoadedHive absent;
        if (errno == ENOENT || errno == ENOTDIR) absent.hive.emplace();
        return absent;
    }
    struct stat info {};
    std::string text;
    ReadOutcome outcome = ReadOutcome::Failed;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        outcome = info.st_size > static_cast<off_t>(kMaxHiveSize) ? ReadOutcome::TooLarge
                                                                  : readAll(fd, text);
    close(fd);
    LoadedHive loaded;
    if (outcome == ReadOutcome::TooLarge) {
        loaded.unusable = {0, "larger than " + std::to_string(kMaxHiveSize >> 20) + " MiB"};
    } else if (outcome == ReadOutcome::Read) {
        HiveParseError error;
        loaded.hive = parseHive(text, &error);
        if (!loaded.hive) loaded.unusable = std::move(error);
    }
    return loaded;
}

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

} // namespace pellmora::platform
