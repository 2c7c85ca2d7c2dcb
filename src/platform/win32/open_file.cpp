/*
 * Reads a whole file, named by a UTF-8 path, into a string, letting others open it meanwhile only
 * to read.
 */
#include "platform/open_file.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

namespace pellmora::platform {

Result<std::string> readFile(const std::string& path) {
    const auto wide = win32::toUtf16(path);
    if (!wide) return SystemError{ERROR_INVALID_NAME};
    const HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastSystemError();
    std::string text;
    char buffer[4096];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            // The error is taken before CloseHandle, which could overwrite the thread's last
            // error.
            const SystemError error = lastSystemError();
            ::CloseHandle(file);
            return error;
        }
        // A successful read of zero bytes marks the end of the file.
        if (n == 0) break;
        text.append(buffer, n);
    }
    ::CloseHandle(file);
    return text;
}

} // namespace pellmora::platform
