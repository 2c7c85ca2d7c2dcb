#include "platform/launcher.h"

#include "platform/win32/win_api.h"

namespace pellmora::platform {

// The path goes in double quotes: bare, a blank in it would let the system start
// "C:\Program.exe" or the like in its place. A name can't hold a quote, so none needs
// escaping. The batch file runs under the command interpreter, its window hidden.
bool startScript(const std::string& path) {
    if (path.empty() || path.find('"') != std::string::npos) return false;
    const std::string command = "\"" + path + "\"";
    // Values above 31 mean the process was started.
    return ::WinExec(command.c_str(), SW_HIDE) > 31;
}

} // namespace pellmora::platform
