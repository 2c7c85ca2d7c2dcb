#pragma once
// Opening a file by the path as the program holds it: its bytes on Linux, UTF-8 on
// Windows, where the C library's fopen would read it in the ANSI code page instead.
#include <cstdio>
#include <string>

namespace pellmora::platform {

// fopen's modes and results, errno included.
std::FILE* openFile(const std::string& path, const char* mode);

} // namespace pellmora::platform
