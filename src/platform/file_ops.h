#pragma once
// Removing one listed file: the plain delete and the move to the desktop trash. Both take
// the path's exact bytes and never follow a symbolic link in the path's folders; a listed
// link is removed as a link, its target untouched.
#include "platform/file_identity.h"
#include "platform/result.h"

#include <memory>
#include <string>

namespace pellmora::platform {

// Permanent delete of one file (not a folder). Fails with the system's reason on any
// failure, an empty path included.
Status deleteFile(const std::string& path);

// Moves one file to the desktop trash, creating the trash folders it needs. Fails when
// the file is not in the trash afterwards. With a recorded identity `listed`, only while
// the path still names that object (else kNotTheListedObject): on POSIX checked on the
// folder handle the move renames from, right before the rename. `trashPath`, when given,
// receives where the file went: its path in the trash, or empty where the system's trash
// does not say (Windows).
Status moveToTrash(const std::string& path, const FileIdentity& listed = {},
                   std::string* trashPath = nullptr);

// deleteFile for many files in a row. The folder of the last file stays open, so the
// next file whose path has the same bytes up to its last separator is removed in that
// folder without opening the path again: the held folder is the one found free of links
// when it was opened, whatever its path names since. A file of another folder lets it
// go, and so does the end of the object.
class FileDeleter {
public:
    FileDeleter();
    ~FileDeleter();
    FileDeleter(const FileDeleter&) = delete;
    FileDeleter& operator=(const FileDeleter&) = delete;

    Status deleteFile(const std::string& path);
    // deleteFile of a listed entry: only when the path still names the object `listed`
    // recorded, checked on the folder handle the delete itself uses; anything else fails
    // with kNotTheListedObject and stays. An unrecorded identity deletes by path alone.
    Status deleteFile(const std::string& path, const FileIdentity& listed);

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

} // namespace pellmora::platform
