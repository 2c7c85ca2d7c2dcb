#pragma once
// Where Clear system writes its cleanup script.
#include "removal/cleanup_script.h"

#include <string>

namespace pellmora::removal {

// Beside the executable, as the program always has, where that folder is fit to hold it:
// the user's (or root's), closed to others, not a system folder, taking a new file. Where
// it isn't (an installed program in /usr/bin, a shared tools folder others can write, a
// read-only file system), the user's own script folder of the platform, if it has one;
// otherwise beside the executable still, so the create reports why it can't be written.
std::string cleanupScriptPath(const std::string& executable, ScriptPlatform platform);

} // namespace pellmora::removal
