#include "platform/file_ops.h"

#include "platform/win32/win_api.h"

#include <shellapi.h>

namespace pellmora::platform {
namespace {

// True when a folder of the path, below its drive or share, is a reparse point (a
// junction or a symbolic link), which a delete would follow.
bool passesThroughReparsePoint(const std::string& path) {
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == ':') start = 2;
    for (std::size_t cut = path.find_first_of("\\/", start + 1); cut != std::string::npos;
         cut = path.find_first_of("\\/", cut + 1)) {
        const DWORD attributes = ::GetFileAttributesA(path.substr(0, cut).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

} // namespace

bool deleteFile(const std::string& path) {
    if (path.empty() || passesThroughReparsePoint(path)) return false;
    return ::DeleteFileA(path.c_str()) != 0;
}

// The shell's delete with undo: the file goes to the Recycle Bin, unasked and without a
// progress window (FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT, 0x54).
bool moveToTrash(const std::string& path) {
    if (path.empty() || passesThroughReparsePoint(path)) return false;
    std::string from = path;
    from.append(2, '\0'); // a list of one name, closed by an empty name
    SHFILEOPSTRUCTA request{};
    request.hwnd = nullptr;
    request.wFunc = FO_DELETE;
    request.pFrom = from.c_str();
    request.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    return ::SHFileOperationA(&request) == 0;
}

} // namespace pellmora::platform
