/*
 * Converts between a code page's multi-byte text and UTF-16 with the system's conversion calls,
 * each in two passes: one that measures the result and one that fills it.
 */
#include "platform/win32/text.h"

#include "platform/win32/win_api.h"

namespace pellmora::platform::win32 {

std::wstring toWide(std::string_view text, unsigned codePage) {
    // Empty input returns at once, so the calls are never asked to convert zero characters.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // A null output buffer of size zero makes the call return the number of wide units needed.
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string fromWide(std::wstring_view text, unsigned codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

} // namespace pellmora::platform::win32
