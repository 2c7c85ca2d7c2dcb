#pragma once
// Where Clear system writes its cleanup script.
#include "removal/cleanup_script.h"

#include <string>

namespace pellmora::removal {

// Beside the executable, as the program always has, where that folder takes a new file.
// Where it doesn't (a program installed in /usr/bin run by an ordinary user, a read-only
// file system), the user's own script folder of the platform, if it has one; otherwise
// beside the executable still, so the create reports why it can't be written.
std::string cleanupScriptPath(const std::string& executable, ScriptPlatform platform);

} // namespace pellmora::removal
