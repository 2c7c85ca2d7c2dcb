#pragma once
// What a command-line program needs of the system beyond files: the terminal it draws a
// progress line on, and a folder's full path as typed on its command line.
#include "platform/result.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pellmora::platform {

// Whether stream writes to a terminal (a console on Windows), where a progress line
// belongs; a file, a pipe or a device such as NUL is none.
bool isTerminal(std::FILE* stream);

// The width in columns of the terminal that stream writes to, made ready for the
// erase-line escape (ESC [ K) that a progress line uses; 0 when it is no terminal.
int terminalColumns(std::FILE* stream);

// The program's arguments (without its name) as the bytes the rest of the program uses:
// Linux passes them as they are; Windows reads its wide command line and makes UTF-8 of it,
// so a folder named outside the ANSI code page can be given.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Makes standard output take bytes as they are (no CR added before LF on Windows).
void setBinaryOutput(std::FILE* stream);

// path as a full path with every "." and ".." resolved (Linux: and every symbolic link),
// or the reason it can't be reached.
Result<std::string> fullPath(const std::string& path);

// Whether path names a folder (a link to one counts): false where it names something else,
// the reason where it can't be reached.
Result<bool> isFolder(const std::string& path);

} // namespace pellmora::platform
