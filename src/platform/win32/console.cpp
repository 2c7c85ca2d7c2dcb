#include "platform/console.h"

#include "platform/win32/win_api.h"

#include <cerrno>
#include <cstdlib>
#include <io.h>

namespace pellmora::platform {

int terminalColumns(std::FILE* stream) {
    const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleMode(console, &mode) || !::GetConsoleScreenBufferInfo(console, &info))
        return 0;
    // Consoles before Windows 10 show the escape as text: no progress line there.
    if (!(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
        !::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

// The command line comes in the ANSI code page, so the path stays in it.
std::optional<std::string> fullPath(const std::string& path) {
    char resolved[MAX_PATH];
    if (!::_fullpath(resolved, path.c_str(), sizeof resolved)) return std::nullopt;
    return std::string(resolved);
}

} // namespace pellmora::platform
