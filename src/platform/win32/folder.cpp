#include "platform/folder.h"

#include "platform/win32/safe_path.h"
#include "platform/win32/wide.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace pellmora::platform {

// A folder of the walk is a handle, listed through that handle and the root of each of its
// sub-folders' opens: a name is never made a path again, which Windows would normalise
// ("sub." would be entered as "sub"). The walk goes no deeper than its path limit allows,
// which bounds the handles it holds.
struct Folder::Native {
    win32::UniqueHandle handle;
    // The sub-folders of the last read, as listed, so that openChild can tell that the
    // folder it opens is the one listed and not what a link put in its place since.
    std::unordered_map<std::string, win32::ListedEntry> listedFolders;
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

FileKind entryKind(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    return FileKind::File;
}

bool isDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

std::unique_ptr<Folder::Native> adopt(win32::UniqueHandle handle) {
    auto native = std::make_unique<Folder::Native>();
    native->handle = std::move(handle);
    return native;
}

} // namespace

Folder::Folder(std::unique_ptr<Native> native) : m_native(std::move(native)) {}
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;
Folder::~Folder() = default;

Result<Folder> Folder::open(const std::string& path) {
    const auto parsed = win32::toLongPath(path, win32::DotNames::Resolve);
    if (!parsed) return SystemError{ERROR_INVALID_NAME};
    auto handle = win32::openFolder(*parsed);
    if (!handle) return handle.error();
    return Folder(adopt(std::move(*handle)));
}

// A folder of another volume is mounted through a reparse point, which is never entered,
// so every child stays on its parent's volume whatever stayOnVolume says.
Result<Folder> Folder::openChild(std::string_view name, bool) const {
    const auto wide = win32::toUtf16(name);
    if (!wide) return SystemError{ERROR_INVALID_NAME};
    std::optional<win32::ListedEntry> listed;
    if (const auto it = m_native->listedFolders.find(std::string(name));
        it != m_native->listedFolders.end())
        listed = it->second;
    auto handle = win32::openEntry(m_native->handle.get(), *wide, win32::EntryKind::Folder,
                                   FILE_LIST_DIRECTORY | FILE_TRAVERSE, win32::kShareAll, listed);
    if (!handle) {
        // A reparse point is never entered: left out on purpose, no error of the system.
        if (handle.error().code == win32::kStoppedOnLink) return SystemError{};
        return handle.error();
    }
    return Folder(adopt(std::move(*handle)));
}

Status Folder::read(FolderEntries& out, const std::function<bool()>& betweenBatches) const {
    out.clear();
    m_native->listedFolders.clear();
    BY_HANDLE_FILE_INFORMATION folder{};
    if (!::GetFileInformationByHandle(m_native->handle.get(), &folder)) return lastSystemError();
    out.setVolume(folder.dwVolumeSerialNumber);
    alignas(FILE_ID_BOTH_DIR_INFO) std::byte buffer[64 * 1024];
    std::size_t inBatch = 0;
    for (auto kind = FileIdBothDirectoryRestartInfo;; kind = FileIdBothDirectoryInfo) {
        if (!::GetFileInformationByHandleEx(m_native->handle.get(), kind, buffer, sizeof buffer)) {
            const SystemError error = lastSystemError();
            // An empty drive root lists nothing at all, not even ".".
            if (error.code == ERROR_NO_MORE_FILES || error.code == ERROR_FILE_NOT_FOUND) return {};
            return error; // what was read before stays
        }
        for (std::size_t offset = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + offset);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (!isDotEntry(name)) {
                std::string utf8 = win32::toUtf8(name);
                const DWORD attributes = entry->FileAttributes;
                if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    m_native->listedFolders[utf8] = {
                        attributes, static_cast<std::uint64_t>(entry->FileId.QuadPart)};
                out.add(utf8, entryFlags(attributes),
                        static_cast<std::uint64_t>(entry->FileId.QuadPart), entryKind(attributes));
                if (++inBatch == kFolderReadBatch && betweenBatches) {
                    inBatch = 0;
                    if (!betweenBatches()) return {};
                }
            }
            if (entry->NextEntryOffset == 0) break;
            offset += entry->NextEntryOffset;
        }
    }
}

// A folder's handle is one of millions a process may hold.
std::size_t folderReadersLimit() { return 64; }

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    appendToPath(path, name);
    return path;
}

void appendToPath(std::string& path, std::string_view name) {
    // "c:\" already ends in a separator; either slash counts as one.
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path.push_back('\\');
    path.append(name);
}

char pathSeparator() { return '\\'; }

} // namespace pellmora::platform
