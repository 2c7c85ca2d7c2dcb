#include "platform/folder.h"

#include "platform/win32/win_api.h"

#include <utility>

namespace pellmora::platform {

struct Folder::Native {
    std::string path;
    // The listing started to enter the folder, kept for its first read, so a folder is
    // listed once per walk.
    HANDLE pending = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA first{};
    ~Native() {
        if (pending != INVALID_HANDLE_VALUE) ::FindClose(pending);
    }
};

namespace {

// The attribute that DOS gave volume-label entries; the headers no longer name it.
constexpr DWORD kVolumeLabelAttribute = 0x8;

std::uint8_t entryFlags(DWORD attributes) {
    std::uint8_t flags = 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) flags |= kDirectory;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) flags |= kHidden;
    if (attributes & FILE_ATTRIBUTE_SYSTEM) flags |= kSystem;
    if (attributes & kVolumeLabelAttribute) flags |= kVolumeLabel;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) flags |= kReparse;
    return flags;
}

bool isDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Starts the folder's listing; nothing when the folder can't be listed.
std::unique_ptr<Folder::Native> enter(std::string path) {
    auto native = std::make_unique<Folder::Native>();
    native->path = std::move(path);
    const std::string pattern = joinPath(native->path, "*");
    native->pending = ::FindFirstFileA(pattern.c_str(), &native->first);
    if (native->pending != INVALID_HANDLE_VALUE) return native;
    // A drive root has no "." entry, so an empty one lists nothing at all.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
    const DWORD attributes = ::GetFileAttributesA(native->path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    return native;
}

} // namespace

Folder::Folder(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;
Folder::~Folder() = default;

std::optional<Folder> Folder::open(const std::string& path) {
    auto native = enter(path);
    if (!native) return std::nullopt;
    return Folder(std::move(native));
}

// A folder of another volume is mounted through a reparse point, which is never entered,
// so every child stays on its parent's volume whatever stayOnVolume says.
std::optional<Folder> Folder::openChild(std::string_view name, bool) const {
    std::string path = joinPath(m_native->path, name);
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return std::nullopt;
    auto native = enter(std::move(path));
    if (!native) return std::nullopt;
    return Folder(std::move(native));
}

void Folder::read(FolderEntries& out) const {
    out.clear();
    WIN32_FIND_DATAA data;
    HANDLE find = std::exchange(m_native->pending, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) {
        data = m_native->first;
    } else {
        find = ::FindFirstFileA(joinPath(m_native->path, "*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return;
    }
    do {
        if (!isDotEntry(data.cFileName)) out.add(data.cFileName, entryFlags(data.dwFileAttributes));
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    // "c:\" already ends in a separator; either slash counts as one.
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path.push_back('\\');
    path.append(name);
    return path;
}

char pathSeparator() { return '\\'; }

} // namespace pellmora::platform
