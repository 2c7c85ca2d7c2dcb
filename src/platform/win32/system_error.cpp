#include "platform/result.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <cstdio>

namespace pellmora::platform {

namespace win32 {

std::string systemText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n > 0 && buffer ? toUtf8(std::wstring_view(buffer, n)) : std::string();
    if (buffer) ::LocalFree(buffer);
    // One line: the system's text ends in a full stop and CR LF.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

} // namespace win32

std::string SystemError::message() const {
    if (notTheListedObject()) return "Not the file that was listed";
    std::string text = win32::systemText(static_cast<unsigned long>(code));
    if (!text.empty()) return text;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "error %d", code);
    return fallback;
}

// A failure always has a reason: a call that failed without setting one says
// ERROR_GEN_FAILURE.
SystemError lastSystemError() {
    const DWORD code = ::GetLastError();
    return {static_cast<int>(code != 0 ? code : ERROR_GEN_FAILURE)};
}

} // namespace pellmora::platform
