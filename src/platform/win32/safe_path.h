#pragma once
// Opening what a path names one folder at a time, each name relative to the folder opened
// before it and never through a reparse point (a junction or a symbolic link), so a link
// planted in the path's folders can never redirect a delete, a walk or a move to the
// Recycle Bin, and removing through the handle so that what goes is what was opened.
#include "platform/file_identity.h"
#include "platform/result.h"
#include "platform/win32/long_path.h"
#include "platform/win32/win_api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform::win32 {

// ERROR_STOPPED_ON_SYMLINK, which MinGW's headers don't name: a reparse point on the way.
inline constexpr int kStoppedOnLink = 681;

// Every share mode: others may read, write, rename and delete meanwhile.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An owned handle, closed with the object.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept;
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle();

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release();

private:
    HANDLE m_handle = nullptr;
};

// One entry as its folder's listing shows it.
struct ListedEntry {
    DWORD attributes = 0;
    std::uint64_t fileId = 0; // 0 where the file system has no file IDs
};

// Asks `folder`'s listing for the entry named exactly `name`; ERROR_FILE_NOT_FOUND where
// there is none.
Result<ListedEntry> lookUpEntry(HANDLE folder, std::wstring_view name);

enum class EntryKind { Folder, File };

// Opens `name` in `folder` as that entry itself, asking for `access` besides reading its
// attributes. Windows opens a reparse point itself when asked to, but Wine follows a Linux
// link whatever it is asked, and only the folder's listing tells: so the handle must be
// the entry listed under exactly that name (the same file ID, and a reparse point only
// where that entry is one). `listed`, where the caller has it from a listing of its own,
// spares asking the folder when the handle matches it. A folder that is a reparse point is
// refused with kStoppedOnLink, and so is a file reached through one; a file that is a
// reparse point itself is opened as itself. Wine shows a Linux link to a file as that
// file, in its listing too, and its handle reaches the target: a file whose handle reaches
// another path than `name` in `folder` is refused with kStoppedOnLink.
Result<UniqueHandle> openEntry(HANDLE folder, std::wstring_view name, EntryKind kind,
                               ACCESS_MASK access, DWORD share,
                               const std::optional<ListedEntry>& listed = std::nullopt);

// Opens the top of a path as named (a link in it followed), for a walk.
Result<UniqueHandle> openFolder(const LongPath& path);

// The opened folders of a path, from its root down to the parent of its last name.
struct OpenedParent {
    std::vector<UniqueHandle> levels; // the parent last; the whole chain only when asked
    HANDLE parent() const { return levels.back().get(); }
};

// Opens each folder of `path` but its last name, each with openEntry and `share`: without
// FILE_SHARE_DELETE no folder of the chain can be renamed or removed while it is held.
// Fails on the first that is missing, not a folder or a reparse point.
Status openParent(const LongPath& path, DWORD share, bool keepChain, OpenedParent& out);

// openParent going on from the levels `out` holds already: the root and as many of the
// path's first folders, opened before (whatever their names name since).
Status extendParent(const LongPath& path, DWORD share, bool keepChain, OpenedParent& out);

// openParent for a call that takes a path, not a handle (the shell's Recycle Bin): the
// whole chain, each folder held without leave to rename or remove it, so none of them
// can be swapped for a link until `out` lets them go.
Status holdParent(const LongPath& path, OpenedParent& out);

// A path to remove, full and long, naming a file below its root. A path holding "." or
// "..", or ending in a separator, is refused (ERROR_INVALID_NAME), as on Linux: no listed
// path holds one.
Result<LongPath> pathToRemove(const std::string& path);

// Whether the object the open handle is, is the one `listed` recorded (volume, file ID and
// kind); else kNotTheListedObject.
Status isListedObject(HANDLE handle, const FileIdentity& listed);

// Deletes the file `name` of `folder` through the handle that openEntry gives, so what goes
// is the file opened, whatever its name names meanwhile. With a recorded identity, only when
// the handle is that very object (volume, file ID and kind); else kNotTheListedObject.
Status deleteEntry(HANDLE folder, std::wstring_view name, const FileIdentity& listed = {});

} // namespace pellmora::platform::win32
