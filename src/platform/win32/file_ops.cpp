#include "platform/file_ops.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <shellapi.h>

namespace pellmora::platform {
namespace {

// True when a folder of the path, below its drive or share, is a reparse point (a
// junction or a symbolic link), which a delete would follow.
bool passesThroughReparsePoint(const std::wstring& path) {
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == L':') start = 2;
    for (std::size_t cut = path.find_first_of(L"\\/", start + 1); cut != std::wstring::npos;
         cut = path.find_first_of(L"\\/", cut + 1)) {
        const DWORD attributes = ::GetFileAttributesW(path.substr(0, cut).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

// ERROR_STOPPED_ON_SYMLINK, which MinGW's headers don't name.
constexpr int kStoppedOnLink = 681;

// The path as the wide calls take it; refused when it can't name the file exactly or
// leads through a reparse point.
Result<std::wstring> removablePath(const std::string& path) {
    auto wide = win32::toUtf16(path);
    if (!wide || wide->empty()) return SystemError{ERROR_INVALID_NAME};
    if (passesThroughReparsePoint(*wide)) return SystemError{kStoppedOnLink};
    return std::move(*wide);
}

} // namespace

Status deleteFile(const std::string& path) {
    const auto wide = removablePath(path);
    if (!wide) return wide.error();
    if (!::DeleteFileW(wide->c_str())) return lastSystemError();
    return {};
}

// The shell's delete with undo: the file goes to the Recycle Bin, unasked and without a
// progress window (FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT, 0x54). The shell reads
// "*" and "?" as wildcards and would take every file they match, so a path holding one
// is refused; no file name can hold either.
Status moveToTrash(const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) return SystemError{ERROR_INVALID_NAME};
    auto from = removablePath(path);
    if (!from) return from.error();
    from->append(2, L'\0'); // a list of one name, closed by an empty name
    SHFILEOPSTRUCTW request{};
    request.hwnd = nullptr;
    request.wFunc = FO_DELETE;
    request.pFrom = from->c_str();
    request.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    // The shell answers with an error code of its own, not through GetLastError.
    if (const int error = ::SHFileOperationW(&request); error != 0) return SystemError{error};
    return {};
}

} // namespace pellmora::platform
