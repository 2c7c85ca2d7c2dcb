#pragma once
// The script file's descriptors, shared by its writer and the launcher, which hands the
// very file to the shell.
#include "platform/posix/safe_path.h"
#include "platform/script_file.h"

#include <string>
#include <sys/stat.h>

namespace pellmora::platform {

struct ScriptFile::Native {
    UniqueFd folder;
    UniqueFd file;
    std::string name;    // the script's own name in the folder
    std::string scratch; // the name it is written under until placed
    bool placed = false;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native();
};

// A folder that may hold a script this process runs: its user's or root's, and writable
// by nobody else, so nobody else can put a file in it or take one out.
bool isClosedToOthers(const struct stat& folder);

} // namespace pellmora::platform
