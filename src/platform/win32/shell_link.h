#pragma once
// The desktop shortcut through the shell's link object (IShellLinkW and IPersistFile).
// Split from the desktop lookup so that tests can aim it at a folder of their own and at
// link classes that fail.
#include "platform/win32/win_api.h"

#include <functional>
#include <optional>
#include <string>

namespace pellmora::platform::win32 {

struct ShellLinkRequest {
    // All UTF-8.
    std::string target; // the program, a full path
    std::string name;   // the file name without ".lnk", beginning with a separator
    std::string description;
};

// Creates the link object of class `linkClass` (in the class contexts given) and writes
// <desktop><name>.lnk: target, its folder (trailing separator included) as working folder, the
// description, and the target's first icon. Throws std::runtime_error when the object can't be
// created (the system's text for the failure) or lacks one of the two interfaces ("Interface not
// supported"). Nothing is saved when `desktop` finds no folder; a failed save is silent.
void saveShellLink(const CLSID& linkClass, DWORD classContext, const ShellLinkRequest& request,
                   const std::function<std::optional<std::string>()>& desktop);

// The system's one-line text for a COM failure code, or "OLE error XXXXXXXX".
std::string oleErrorMessage(HRESULT code);

} // namespace pellmora::platform::win32
