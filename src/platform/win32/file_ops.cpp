#include "platform/file_ops.h"

#include "platform/win32/safe_path.h"
#include "platform/win32/wide.h"

#include <shellapi.h>

namespace pellmora::platform {
namespace {

// The shell takes a plain Win32 path and normalises it: only a path that already is its
// own normal form (no name ending in a dot or a space, no device name such as "nul.txt")
// names the listed file.
bool keepsItsName(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring full(size, L'\0');
    const DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(n < size ? n : 0);
    return full == path;
}

} // namespace

Status deleteFile(const std::string& path) {
    const auto parsed = win32::pathToRemove(path);
    if (!parsed) return parsed.error();
    win32::OpenedParent opened;
    if (Status status = win32::openParent(*parsed, win32::kShareAll, false, opened); !status)
        return status;
    return win32::deleteEntry(opened.parent(), parsed->names.back());
}

// The shell's delete with undo: the file goes to the Recycle Bin, unasked and without a
// progress window (FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT, 0x54). It takes a path,
// not a handle, so every folder of the path is checked and held until the shell is done:
// none can be swapped for a link meanwhile. The shell reads "*" and "?" as wildcards and would take
// every file they match, so a path holding one is refused; no file name can hold either.
Status moveToTrash(const std::string& path, const FileIdentity& listed, std::string* trashPath) {
    if (trashPath) trashPath->clear(); // the shell does not say where the file went
    if (path.find_first_of("*?") != std::string::npos) return SystemError{ERROR_INVALID_NAME};
    const auto parsed = win32::pathToRemove(path);
    if (!parsed) return parsed.error();
    std::wstring from = parsed->win32();
    if (!keepsItsName(from)) return SystemError{ERROR_INVALID_NAME};
    win32::OpenedParent held;
    if (Status status = win32::holdParent(*parsed, held); !status) return status;
    // A file only, and never a link: Wine's shell would delete a link's target where it
    // can't move the link.
    const auto entry = win32::lookUpEntry(held.parent(), parsed->names.back());
    if (!entry) return entry.error();
    if (entry->attributes & FILE_ATTRIBUTE_REPARSE_POINT) return SystemError{win32::kStoppedOnLink};
    if (entry->attributes & FILE_ATTRIBUTE_DIRECTORY) return SystemError{ERROR_ACCESS_DENIED};
    // Wine lists a Linux link as the file it leads to, and its shell moves that file: the
    // entry must open as itself. A listed entry must also still be the object listed; the
    // handle stays open until the shell is done, so that object keeps its file ID meanwhile.
    const auto file = win32::openEntry(held.parent(), parsed->names.back(), win32::EntryKind::File,
                                       0, win32::kShareAll, *entry);
    if (!file) return file.error();
    if (listed.recorded()) {
        if (Status same = win32::isListedObject(file->get(), listed); !same) return same;
    }
    from.append(2, L'\0'); // a list of one name, closed by an empty name
    SHFILEOPSTRUCTW request{};
    request.hwnd = nullptr;
    request.wFunc = FO_DELETE;
    request.pFrom = from.c_str();
    request.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    // The shell answers with an error code of its own, not through GetLastError.
    if (const int error = ::SHFileOperationW(&request); error != 0) return SystemError{error};
    return {};
}

} // namespace pellmora::platform
