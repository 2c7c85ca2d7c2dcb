#pragma once
// Starting the cleanup script: a new process on its own, not waited for.
#include "platform/result.h"

#include <string>

namespace pellmora::platform {

// Starts the script file at `path` hidden, with no terminal and its output discarded.
// The path is passed as it is, never parsed as a command line. Fails with the system's
// reason when the process could not be started.
Status startScript(const std::string& path);

} // namespace pellmora::platform
