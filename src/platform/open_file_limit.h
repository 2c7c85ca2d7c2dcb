#pragma once
// The number of files the process may hold open at once.

namespace pellmora::platform {

// Raises the process's soft limit on open files to its hard limit, so a long-running
// program is not cut short by a low default. Called once at start.
void raiseOpenFileLimit();

} // namespace pellmora::platform
