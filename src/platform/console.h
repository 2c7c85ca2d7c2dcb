#pragma once
// What a command-line program needs of the system beyond files: the terminal it draws a
// progress line on, and a folder's full path as typed on its command line.
#include <cstdio>
#include <optional>
#include <string>

namespace pellmora::platform {

// The width in columns of the terminal that stream writes to, made ready for the
// erase-line escape (ESC [ K) that a progress line uses; 0 when it is no terminal.
int terminalColumns(std::FILE* stream);

// path as a full path with every "." and ".." resolved (Linux: and every symbolic link),
// or nothing, with errno set, where it can't be reached.
std::optional<std::string> fullPath(const std::string& path);

} // namespace pellmora::platform
