#include "platform/file_ops.h"

#include "platform/win32/safe_path.h"
#include "platform/win32/wide.h"

#include <string_view>

namespace pellmora::platform {

// Every folder of the last path stays open, not only the last: the next path opens only
// the folders it does not share with it, each found free of links when it was opened.
struct FileDeleter::Held {
    win32::LongPath folders;   // the root and the folders that `chain` holds, in order
    win32::OpenedParent chain; // the root first
    std::string prefix; // the bytes of the last path up to its last separator, once deleted in
};

FileDeleter::FileDeleter() : m_held(std::make_unique<Held>()) {}
FileDeleter::~FileDeleter() = default;

namespace {

// How many folders below the root the two paths share, name for name.
std::size_t sharedFolders(const win32::LongPath& held, const win32::LongPath& path) {
    if (held.root != path.root) return 0;
    std::size_t n = 0;
    while (n < held.names.size() && n + 1 < path.names.size() && held.names[n] == path.names[n])
        ++n;
    return n;
}

} // namespace

Status FileDeleter::deleteFile(const std::string& path) { return deleteFile(path, {}); }

Status FileDeleter::deleteFile(const std::string& path, const FileIdentity& listed) {
    const std::size_t cut = path.find_last_of("\\/");
    const std::string_view prefix =
        std::string_view(path).substr(0, cut == std::string::npos ? 0 : cut + 1);
    Held& held = *m_held;
    if (!held.chain.levels.empty() && !held.prefix.empty() && prefix == held.prefix) {
        // The folders were checked with these very bytes; the name still needs its own.
        const auto name = win32::toUtf16(std::string_view(path).substr(prefix.size()));
        if (!name || !win32::isEntryName(*name)) return SystemError{ERROR_INVALID_NAME};
        return win32::deleteEntry(held.chain.parent(), *name, listed);
    }
    held.prefix.clear();
    const auto parsed = win32::pathToRemove(path);
    if (!parsed) return parsed.error();
    const std::size_t kept = held.chain.levels.empty() ? 0 : sharedFolders(held.folders, *parsed);
    held.chain.levels.resize(held.chain.levels.empty() ? 0 : kept + 1);
    const Status opened = win32::extendParent(*parsed, win32::kShareAll, true, held.chain);
    // What the chain holds now, whether it reached the file's folder or stopped short.
    held.folders.root = parsed->root;
    held.folders.names.assign(parsed->names.begin(),
                              parsed->names.begin() +
                                  (held.chain.levels.empty() ? 0 : held.chain.levels.size() - 1));
    if (!opened) {
        // A reparse point or a file where a folder of the path was: the path leads elsewhere.
        const int code = opened.error().code;
        if (listed.recorded() && (code == win32::kStoppedOnLink || code == ERROR_DIRECTORY))
            return SystemError{kNotTheListedObject};
        return opened;
    }
    held.prefix.assign(prefix);
    return win32::deleteEntry(held.chain.parent(), parsed->names.back(), listed);
}

} // namespace pellmora::platform
