#pragma once
#include <string>

namespace pellmora::desktop {

// Puts a shortcut to target on the user's desktop, named by `name` (which begins with a
// path separator), written anew at every start. A desktop that can't be found or written
// gets nothing, silently; on Windows a shell link object that can't be had raises
// std::runtime_error with the system's words, which the start-up shows.
void CreateDesktopShortcut(const std::string& target, const std::string& name);

} // namespace pellmora::desktop
