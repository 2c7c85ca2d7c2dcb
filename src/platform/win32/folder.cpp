#include "platform/folder.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <utility>

namespace pellmora::platform {

struct Folder::Native {
    std::string path;
    // The listing started to enter the folder, kept for its first read, so a folder is
    // listed once per walk.
    HANDLE pending = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW first{};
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

bool isDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The wide calls, so that a name outside the ANSI code page is listed as it is, not with
// "?" in place of what that code page lacks. Nothing for a path no file can have.
HANDLE findFirst(std::string_view folder, WIN32_FIND_DATAW& data) {
    const auto pattern = win32::toUtf16(joinPath(folder, "*"));
    if (pattern) return ::FindFirstFileW(pattern->c_str(), &data);
    ::SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
}

DWORD attributesOf(const std::string& path) {
    const auto wide = win32::toUtf16(path);
    return wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

// Starts the folder's listing; fails when the folder can't be listed.
Result<std::unique_ptr<Folder::Native>> enter(std::string path) {
    auto native = std::make_unique<Folder::Native>();
    native->path = std::move(path);
    native->pending = findFirst(native->path, native->first);
    if (native->pending != INVALID_HANDLE_VALUE) return native;
    // A drive root has no "." entry, so an empty one lists nothing at all.
    const SystemError error = lastSystemError();
    if (error.code != ERROR_FILE_NOT_FOUND) return error;
    const DWORD attributes = attributesOf(native->path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return SystemError{ERROR_DIRECTORY};
    return native;
}

} // namespace

Folder::Folder(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;
Folder::~Folder() = default;

Result<Folder> Folder::open(const std::string& path) {
    auto native = enter(path);
    if (!native) return native.error();
    return Folder(std::move(*native));
}

// A folder of another volume is mounted through a reparse point, which is never entered,
// so every child stays on its parent's volume whatever stayOnVolume says.
Result<Folder> Folder::openChild(std::string_view name, bool) const {
    std::string path = joinPath(m_native->path, name);
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return SystemError{ERROR_DIRECTORY};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return SystemError{}; // never entered
    auto native = enter(std::move(path));
    if (!native) return native.error();
    return Folder(std::move(*native));
}

Status Folder::read(FolderEntries& out, const std::function<void()>& betweenBatches) const {
    out.clear();
    WIN32_FIND_DATAW data;
    HANDLE find = std::exchange(m_native->pending, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) {
        data = m_native->first;
    } else {
        find = findFirst(m_native->path, data);
        if (find == INVALID_HANDLE_VALUE) {
            // An empty drive root lists nothing at all, not even ".".
            const SystemError error = lastSystemError();
            if (error.code == ERROR_FILE_NOT_FOUND) return {};
            return error;
        }
    }
    std::size_t inBatch = 0;
    do {
        if (!isDotEntry(data.cFileName))
            out.add(win32::toUtf8(data.cFileName), entryFlags(data.dwFileAttributes));
        if (++inBatch == kFolderReadBatch && betweenBatches) {
            inBatch = 0;
            betweenBatches();
        }
    } while (::FindNextFileW(find, &data));
    const SystemError ended = lastSystemError();
    ::FindClose(find);
    if (ended.code == ERROR_NO_MORE_FILES) return {};
    return ended;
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
