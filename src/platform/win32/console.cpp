#include "platform/console.h"

#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace pellmora::platform {

// Not _isatty: it takes every character device for a terminal, NUL included.
bool isTerminal(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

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

std::vector<std::string> commandLineArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(win32::toUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void setBinaryOutput(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }

// Through a long path, which keeps every name as given: a folder "sub." stays "sub.", where
// the Win32 rules would make it "sub". "." and ".." resolve as those rules resolve them.
Result<std::string> fullPath(const std::string& path) {
    const auto full = win32::toLongPath(path, win32::DotNames::Resolve);
    if (!full) return SystemError{ERROR_INVALID_NAME};
    const std::wstring plain = full->win32();
    return win32::toUtf8(plain.empty() ? full->text() : plain);
}

Result<bool> isFolder(const std::string& path) {
    const auto full = win32::toLongPath(path, win32::DotNames::Resolve);
    if (!full) return SystemError{ERROR_INVALID_NAME};
    const DWORD attributes = ::GetFileAttributesW(full->text().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastSystemError();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace pellmora::platform
