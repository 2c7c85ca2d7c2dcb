#include "platform/file_facts.h"

#include "platform/win32/long_path.h"
#include "platform/win32/win_api.h"

namespace pellmora::platform {

std::optional<FileFacts> fileFacts(const std::string& path) {
    const auto parsed = win32::toLongPath(path, win32::DotNames::Resolve);
    if (!parsed) return std::nullopt;
    // The attributes of a reparse point are its own: nothing is followed.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(parsed->text().c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // What the volume holds for it, compressed or sparse files included.
    DWORD high = 0;
    const DWORD low = ::GetCompressedFileSizeW(parsed->text().c_str(), &high);
    const bool known = low != INVALID_FILE_SIZE || ::GetLastError() == NO_ERROR;
    // 100-nanosecond ticks since 1601-01-01.
    constexpr std::int64_t kUnixEpochSeconds = 11644473600;
    return FileFacts{static_cast<std::int64_t>(ticks / 10000000) - kUnixEpochSeconds, size,
                     known ? (static_cast<std::uint64_t>(high) << 32) | low : size};
}

} // namespace pellmora::platform
