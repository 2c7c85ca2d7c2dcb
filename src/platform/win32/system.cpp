#include "platform/system.h"

#include "platform/win32/win_api.h"

#include <vector>

namespace pellmora::platform {

std::string executablePath() {
    // The path may be longer than MAX_PATH; the buffer grows until it fits.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

bool setCurrentDirectory(const std::string& path) { return ::SetCurrentDirectoryA(path.c_str()) != 0; }

std::string currentDirectory() {
    const DWORD size = ::GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return {};
    std::string path(size, '\0');
    const DWORD n = ::GetCurrentDirectoryA(size, path.data());
    path.resize(n < size ? n : 0);
    return path;
}

std::uint16_t systemDefaultLangId() { return ::GetSystemDefaultLangID(); }

} // namespace pellmora::platform
