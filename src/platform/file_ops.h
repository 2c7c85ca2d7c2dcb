#pragma once
// Removing one listed file: the plain delete and the move to the desktop trash. Both take
// the path's exact bytes and never follow a symbolic link in the path's folders; a listed
// link is removed as a link, its target untouched.
#include <string>

namespace pellmora::platform {

// Permanent delete of one file (not a folder). False on any failure, an empty path
// included.
bool deleteFile(const std::string& path);

// Moves one file to the desktop trash, creating the trash folders it needs. False when
// the file is not in the trash afterwards.
bool moveToTrash(const std::string& path);

} // namespace pellmora::platform
