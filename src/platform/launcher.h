#pragma once
// Starting the cleanup script: a new process on its own, not waited for.
#include "platform/result.h"
#include "platform/script_file.h"

namespace pellmora::platform {

// Starts the written script hidden, with no terminal and its output discarded. What runs
// is the very file written, not whatever its path names by then: on Linux the shell reads
// it through the open descriptor (/dev/fd/N); on Windows the file and its folder stay open
// in the new process, closed to renames and writes, and the path is passed as it is,
// never parsed as a command line. Fails with the system's reason when the process could
// not be started.
Status startScript(const ScriptFile& script);

} // namespace pellmora::platform
