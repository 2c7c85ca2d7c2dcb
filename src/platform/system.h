#pragma once
// Small process-wide services: the executable's path, the current directory and the
// system's default language.
#include "platform/result.h"

#include <cstdint>
#include <string>

namespace pellmora::platform {

// Full path of the running executable, as the system reports it.
std::string executablePath();

// The process's current directory; the folder picker keeps it on its folder.
Status setCurrentDirectory(const std::string& path);
std::string currentDirectory();

// The system's default language identifier (low 10 bits primary language, high 6 bits
// sublanguage). The user's own language settings do not count.
std::uint16_t systemDefaultLangId();

} // namespace pellmora::platform
