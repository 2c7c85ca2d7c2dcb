#include "platform/launcher.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

namespace pellmora::platform {

// The path goes in double quotes: bare, a blank in it would let the system start
// "C:\Program.exe" or the like in its place. A name can't hold a quote, so none needs
// escaping. The batch file runs under the command interpreter, its window hidden.
// CreateProcessW is what WinExec does (a command line, SW_HIDE through the start-up
// information), minus the ANSI code page, which can't hold every folder name.
Status startScript(const std::string& path) {
    if (path.empty() || path.find('"') != std::string::npos) return SystemError{ERROR_INVALID_NAME};
    auto command = win32::toUtf16("\"" + path + "\"");
    if (!command) return SystemError{ERROR_INVALID_NAME};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return lastSystemError();
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return {};
}

} // namespace pellmora::platform
