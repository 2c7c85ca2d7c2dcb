/*
 * Answers questions about the running process on Windows through the wide calls, converting
 * between the program's UTF-8 and the system's UTF-16 at each call.
 */
#include "platform/system.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <vector>

namespace pellmora::platform {

std::string executablePath() {
    // The path may be longer than MAX_PATH; the buffer grows until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    // GetModuleFileNameW returns the buffer size when the path is cut off, so only n below the
    // size means it fit; the buffer grows 260, 520, 1040 units until it does.
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A failed call gives an empty path.
        if (n == 0) return {};
        if (n < buffer.size()) return win32::toUtf8(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

Status setCurrentDirectory(const std::string& path) {
    const auto wide = win32::toUtf16(path);
    if (!wide) return SystemError{ERROR_INVALID_NAME}; // no UTF-8: no name the system has
    if (!::SetCurrentDirectoryW(wide->c_str())) return lastSystemError();
    return {};
}

std::string currentDirectory() {
    // With no buffer the call returns the length needed, its terminating NUL included.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    const DWORD n = ::GetCurrentDirectoryW(size, path.data());
    // On success n is the length without the NUL, one less than size; an n that is not smaller
    // means the directory changed between the two calls or the call failed, and the result is then
    // empty.
    path.resize(n < size ? n : 0);
    return win32::toUtf8(path);
}

std::uint16_t systemDefaultLangId() { return ::GetSystemDefaultLangID(); }

} // namespace pellmora::platform
