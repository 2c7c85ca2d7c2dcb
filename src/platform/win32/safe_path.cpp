#include "platform/win32/safe_path.h"

#include "platform/win32/nt_api.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pellmora::platform::win32 {

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
        if (valid()) ::CloseHandle(m_handle);
        m_handle = other.release();
    }
    return *this;
}

UniqueHandle::~UniqueHandle() {
    if (valid()) ::CloseHandle(m_handle);
}

HANDLE UniqueHandle::release() { return std::exchange(m_handle, nullptr); }

namespace {

// Enough to pass through a folder and to name it as the root of the next open.
constexpr ACCESS_MASK kTraverse = FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

struct Opened {
    UniqueHandle handle;
    ListedEntry self; // what the handle tells of itself
};

// What a handle tells of itself, in the terms of its folder's listing. Not through
// GetFileInformationByHandle, which also asks for the volume's serial number: under Wine a
// round trip to its mount manager, a millisecond a file.
Result<ListedEntry> describe(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return lastSystemError();
    const nt::QueryInformationFile query = nt::api().queryInformationFile;
    if (!query) return SystemError{ERROR_PROC_NOT_FOUND};
    LARGE_INTEGER id{};
    nt::IoStatusBlock io{};
    if (const nt::Status status = query(handle, &io, &id, sizeof id, nt::kFileInternalInformation);
        status < 0)
        return SystemError{nt::errorOf(status)};
    return ListedEntry{tag.FileAttributes, static_cast<std::uint64_t>(id.QuadPart)};
}

// A name as the native calls take it; the buffer is the caller's, alive meanwhile.
nt::UnicodeString nativeName(std::wstring& name) {
    const auto bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    return nt::UnicodeString{bytes, bytes, name.data()};
}

// NtCreateFile of `name` relative to `folder`, never following a reparse point where the
// system can refuse to.
Result<Opened> openRelative(HANDLE folder, std::wstring_view name, ACCESS_MASK access, DWORD share,
                            ULONG options) {
    if (!isEntryName(name) || name.size() > 255) return SystemError{ERROR_INVALID_NAME};
    const nt::CreateFile createFile = nt::api().createFile;
    if (!createFile) return SystemError{ERROR_PROC_NOT_FOUND};
    std::wstring text(name);
    nt::UnicodeString object = nativeName(text);
    nt::ObjectAttributes attributes{sizeof attributes,       folder,  &object,
                                    nt::kObjCaseInsensitive, nullptr, nullptr};
    nt::IoStatusBlock io{};
    HANDLE handle = nullptr;
    const nt::Status status = createFile(
        &handle, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &io, nullptr, 0, share,
        nt::kFileOpen, options | nt::kFileSynchronousIoNonalert | nt::kFileOpenReparsePoint,
        nullptr, 0);
    if (status < 0) return SystemError{nt::errorOf(status)};
    Opened opened{UniqueHandle(handle), {}};
    const auto self = describe(handle);
    if (!self) return self.error();
    opened.self = *self;
    return opened;
}

// The handle is the listed entry: the same file where the file system has IDs (where it
// has none, the handle's attributes, which Windows reads from the entry itself, must do),
// and a reparse point exactly where the entry is one.
bool isListedEntry(const ListedEntry& opened, const ListedEntry& listed) {
    if (listed.fileId != 0 && listed.fileId != opened.fileId) return false;
    return ((opened.attributes ^ listed.attributes) & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// FileDispositionInfoEx (Windows 10), which MinGW's headers name only for that version.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// Marks the file to go when its last handle closes; where the system has it, its name goes
// at once even while others hold it open, as DeleteFileW does.
bool markForDeletion(HANDLE file) {
    FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE |
                                   FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
    if (::SetFileInformationByHandle(file, kFileDispositionInfoEx, &posix, sizeof posix))
        return true;
    const DWORD error = ::GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_INVALID_FUNCTION &&
        error != ERROR_NOT_SUPPORTED)
        return false;
    FILE_DISPOSITION_INFO plain{TRUE};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &plain, sizeof plain);
}

// The path a handle reaches, below its volume's root ("\\tree\\a.tmp"); nothing where the
// system won't say.
std::optional<std::wstring> reachedPath(HANDLE handle) {
    const nt::QueryInformationFile query = nt::api().queryInformationFile;
    if (!query) return std::nullopt;
    std::vector<std::byte> buffer(sizeof(ULONG) + 2 * 32768);
    nt::IoStatusBlock io{};
    if (query(handle, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
              nt::kFileNameInformation) < 0)
        return std::nullopt;
    ULONG bytes = 0;
    std::memcpy(&bytes, buffer.data(), sizeof bytes);
    bytes = std::min<ULONG>(bytes, static_cast<ULONG>(buffer.size() - sizeof bytes));
    std::wstring path(bytes / sizeof(wchar_t), L'\0');
    std::memcpy(path.data(), buffer.data() + sizeof bytes, path.size() * sizeof(wchar_t));
    return path;
}

// Whether a file's handle reaches `name` in `folder` itself. Windows opens a link as the
// link, so its handle names the link; Wine opens a Linux link's target, whatever it is
// asked, and its handle names the target (where Wine would delete it), not the entry listed.
bool reachesEntry(HANDLE folder, HANDLE file, std::wstring_view name) {
    const auto parent = reachedPath(folder);
    const auto reached = reachedPath(file);
    // A system that names no handle leaves the file ID's check alone.
    if (!parent || !reached) return true;
    std::wstring expected = *parent;
    if (expected.empty() || expected.back() != L'\\') expected += L'\\';
    expected += name;
    // Wine names a file or folder whose name ends in dots or blanks without them.
    auto trimmed = [](const std::wstring& path) {
        std::wstring out;
        for (const wchar_t c : path) {
            if (c == L'\\')
                while (!out.empty() && (out.back() == L'.' || out.back() == L' ')) out.pop_back();
            out += c;
        }
        while (!out.empty() && (out.back() == L'.' || out.back() == L' ')) out.pop_back();
        return out;
    };
    const std::wstring a = trimmed(expected), b = trimmed(*reached);
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// openEntry, keeping what the handle told of itself.
Result<Opened> openChecked(HANDLE folder, std::wstring_view name, EntryKind kind,
                           ACCESS_MASK access, DWORD share,
                           const std::optional<ListedEntry>& listed) {
    const bool isFolder = kind == EntryKind::Folder;
    const ULONG options = isFolder ? nt::kFileDirectoryFile | nt::kFileOpenForBackupIntent
                                   : nt::kFileNonDirectoryFile;
    auto opened = openRelative(folder, name, access, share, options);
    if (!opened) return opened.error();
    constexpr DWORD kReparse = FILE_ATTRIBUTE_REPARSE_POINT;
    if (isFolder && (opened->self.attributes & kReparse)) return SystemError{kStoppedOnLink};
    if (!listed || !isListedEntry(opened->self, *listed)) {
        const auto entry = lookUpEntry(folder, name);
        if (!entry) return entry.error();
        if ((isFolder && (entry->attributes & kReparse)) || !isListedEntry(opened->self, *entry))
            return SystemError{(entry->attributes & kReparse) ? kStoppedOnLink
                                                              : ERROR_FILE_NOT_FOUND};
    }
    if (!isFolder && !reachesEntry(folder, opened->handle.get(), name))
        return SystemError{kStoppedOnLink};
    return opened;
}

} // namespace

Result<ListedEntry> lookUpEntry(HANDLE folder, std::wstring_view name) {
    if (!isEntryName(name) || name.size() > 255) return SystemError{ERROR_INVALID_NAME};
    const nt::QueryDirectoryFile query = nt::api().queryDirectoryFile;
    if (!query) return SystemError{ERROR_PROC_NOT_FOUND};
    // A folder handle keeps the first name its listing was asked for: each question goes
    // to a handle of its own.
    UniqueHandle fresh(::ReOpenFile(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll,
                                    FILE_FLAG_BACKUP_SEMANTICS));
    if (!fresh.valid()) return lastSystemError();
    std::wstring text(name);
    nt::UnicodeString mask = nativeName(text);
    // The listing matches without regard to case: more than one entry may answer.
    alignas(FILE_ID_BOTH_DIR_INFO) std::byte buffer[4096];
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        nt::IoStatusBlock io{};
        const nt::Status status =
            query(fresh.get(), nullptr, nullptr, nullptr, &io, buffer, sizeof buffer,
                  nt::kFileIdBothDirectoryInformation, FALSE, &mask, restart);
        if (status == nt::kStatusNoSuchFile || status == nt::kStatusNoMoreFiles)
            return SystemError{ERROR_FILE_NOT_FOUND};
        if (status < 0) return SystemError{nt::errorOf(status)};
        for (std::size_t offset = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + offset);
            const std::wstring_view listed(entry->FileName,
                                           entry->FileNameLength / sizeof(wchar_t));
            if (listed == name)
                return ListedEntry{entry->FileAttributes,
                                   static_cast<std::uint64_t>(entry->FileId.QuadPart)};
            if (entry->NextEntryOffset == 0) break;
            offset += entry->NextEntryOffset;
        }
    }
}

Result<UniqueHandle> openEntry(HANDLE folder, std::wstring_view name, EntryKind kind,
                               ACCESS_MASK access, DWORD share,
                               const std::optional<ListedEntry>& listed) {
    auto opened = openChecked(folder, name, kind, access, share, listed);
    if (!opened) return opened.error();
    return std::move(opened->handle);
}

Result<UniqueHandle> openFolder(const LongPath& path) {
    UniqueHandle folder(::CreateFileW(path.text().c_str(), kTraverse | FILE_LIST_DIRECTORY,
                                      kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                      nullptr));
    if (!folder.valid()) return lastSystemError();
    const auto self = describe(folder.get());
    if (!self) return self.error();
    if (!(self->attributes & FILE_ATTRIBUTE_DIRECTORY)) return SystemError{ERROR_DIRECTORY};
    return folder;
}

Status openParent(const LongPath& path, DWORD share, bool keepChain, OpenedParent& out) {
    out.levels.clear();
    return extendParent(path, share, keepChain, out);
}

Status extendParent(const LongPath& path, DWORD share, bool keepChain, OpenedParent& out) {
    if (path.names.empty()) return SystemError{ERROR_INVALID_NAME};
    if (out.levels.empty()) {
        UniqueHandle root(::CreateFileW(path.root.c_str(), kTraverse, share, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
        if (!root.valid()) return lastSystemError();
        out.levels.push_back(std::move(root));
    }
    for (std::size_t i = out.levels.size() - 1; i + 1 < path.names.size(); ++i) {
        auto next = openEntry(out.parent(), path.names[i], EntryKind::Folder, kTraverse, share);
        if (!next) return next.error();
        if (!keepChain) out.levels.clear();
        out.levels.push_back(std::move(*next));
    }
    return {};
}

Status holdParent(const LongPath& path, OpenedParent& out) {
    return openParent(path, FILE_SHARE_READ | FILE_SHARE_WRITE, true, out);
}

Result<LongPath> pathToRemove(const std::string& path) {
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return SystemError{ERROR_INVALID_NAME};
    auto parsed = toLongPath(path, DotNames::Refuse);
    if (!parsed || parsed->names.empty()) return SystemError{ERROR_INVALID_NAME};
    return std::move(*parsed);
}

namespace {

FileKind kindOf(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    return FileKind::File;
}

} // namespace

Status isListedObject(HANDLE handle, const FileIdentity& listed) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return lastSystemError();
    const FileIdentity now{info.dwVolumeSerialNumber,
                           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                               info.nFileIndexLow,
                           kindOf(info.dwFileAttributes)};
    if (now != listed) return SystemError{kNotTheListedObject};
    return {};
}

Status deleteEntry(HANDLE folder, std::wstring_view name, const FileIdentity& listed) {
    auto file = openChecked(folder, name, EntryKind::File, DELETE, kShareAll, std::nullopt);
    if (!file) {
        // A folder or a link where the file was is not the listed object either: say so, so
        // that nothing else is tried on it.
        if (!listed.recorded()) return file.error();
        const auto entry = lookUpEntry(folder, name);
        if (entry && (entry->fileId != listed.object || kindOf(entry->attributes) != listed.kind))
            return SystemError{kNotTheListedObject};
        return file.error();
    }
    if (listed.recorded()) {
        if (Status same = isListedObject(file->handle.get(), listed); !same) return same;
    }
    if (!markForDeletion(file->handle.get())) return lastSystemError();
    return {};
}

} // namespace pellmora::platform::win32
