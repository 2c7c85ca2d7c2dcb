#pragma once
#include <string>

namespace pellmora::desktop {

// Puts a shortcut to target on the user's desktop, named by `name` (which begins with a
// path separator). A desktop that can't be found or written gets nothing, silently.
void CreateDesktopShortcut(const std::string& target, const std::string& name);

} // namespace pellmora::desktop
