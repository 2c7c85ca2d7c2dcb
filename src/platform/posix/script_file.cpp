/*
 * Writes a script under a scratch name in a folder closed to other users, and gives it its own
 * name only at the end. create opens and checks the folder once and keeps that descriptor, so
 * every later step, the final rename included, acts on that same folder. write, sync and place
 * then work on the open file. Until place succeeds, the Native destructor deletes the scratch
 * file.
 */
#include "platform/script_file.h"

#include "platform/posix/script_file_native.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pellmora::platform {

bool isClosedToOthers(const struct stat& folder) {
    const bool owned = folder.st_uid == ::geteuid() || folder.st_uid == 0;
    // Either the group or the other write bit rejects the folder, so mode 0775 fails and 0755
    // passes; a folder owned by root is accepted for any user.
    return S_ISDIR(folder.st_mode) && owned && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

ScriptFile::Native::~Native() {
    if (file.valid() && !placed) ::unlinkat(folder.get(), scratch.c_str(), 0);
}

ScriptFile::ScriptFile(std::string path, std::unique_ptr<Native> native)
    : m_path(std::move(path)), m_native(std::move(native)) {}
ScriptFile::ScriptFile(ScriptFile&&) noexcept = default;
ScriptFile& ScriptFile::operator=(ScriptFile&&) noexcept = default;
ScriptFile::~ScriptFile() = default;

Result<ScriptFile> ScriptFile::create(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    auto native = std::make_unique<Native>();
    native->name = slash == std::string::npos ? path : path.substr(slash + 1);
    native->folder = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!native->folder.valid()) return lastSystemError();
    // Judged on the folder as opened, which is where the file goes.
    struct stat st {};
    if (::fstat(native->folder.get(), &st) != 0) return lastSystemError();
    if (!isClosedToOthers(st)) return SystemError{EACCES};
    // O_EXCL and O_NOFOLLOW: a new file, never one planted at the name, nor a link.
    for (int attempt = 0; attempt < 100 && !native->file.valid(); ++attempt) {
        native->scratch = scratchNameFor(native->name);
        native->file =
            UniqueFd(::openat(native->folder.get(), native->scratch.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        // Only a clashing scratch name retries, with a new name; any other error ends create at
        // once.
        if (!native->file.valid() && errno != EEXIST) return lastSystemError();
    }
    if (!native->file.valid()) return SystemError{EEXIST};
    return ScriptFile(path, std::move(native));
}

Status ScriptFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_native->file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes would loop forever, so it counts as EIO.
        if (written <= 0) return written < 0 ? lastSystemError() : SystemError{EIO};
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Status ScriptFile::sync() {
    if (::fsync(m_native->file.get()) != 0) return lastSystemError();
    return {};
}

Status ScriptFile::place() {
    Native& n = *m_native;
    // Within one folder, renameat replaces any file already at the name in one step.
    if (::renameat(n.folder.get(), n.scratch.c_str(), n.folder.get(), n.name.c_str()) != 0)
        return lastSystemError();
    n.placed = true;
    return {};
}

} // namespace pellmora::platform
