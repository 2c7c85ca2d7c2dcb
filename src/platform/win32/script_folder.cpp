#include "platform/script_folder.h"

namespace pellmora::platform {

// Windows keeps Del.bat beside the executable, as it always has; the create refuses a
// folder that is a reparse point.
bool canHoldScript(const std::string&) { return true; }

std::optional<std::string> userScriptFolder() { return std::nullopt; }

} // namespace pellmora::platform
