#pragma once
// Reading a file by the path as the program holds it: its bytes on Linux, UTF-8 on
// Windows, where the C library's fopen would read it in the ANSI code page instead.
#include "platform/result.h"

#include <string>

namespace pellmora::platform {

// The file's whole content, or the reason it can't be opened or read.
Result<std::string> readFile(const std::string& path);

} // namespace pellmora::platform
