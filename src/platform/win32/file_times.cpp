#include "platform/file_times.h"

#include "platform/win32/long_path.h"
#include "platform/win32/win_api.h"

namespace pellmora::platform {

std::optional<std::int64_t> modificationTime(const std::string& path) {
    const auto parsed = win32::toLongPath(path, win32::DotNames::Resolve);
    if (!parsed) return std::nullopt;
    // The attributes of a reparse point are its own: nothing is followed.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(parsed->text().c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // 100-nanosecond ticks since 1601-01-01.
    constexpr std::int64_t kUnixEpochSeconds = 11644473600;
    return static_cast<std::int64_t>(ticks / 10000000) - kUnixEpochSeconds;
}

} // namespace pellmora::platform
