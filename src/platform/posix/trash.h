#pragma once
// The trash folders on disk: finding or creating the home trash and a volume's own trash,
// and moving one entry into a trash with its .trashinfo record.
#include "platform/file_identity.h"
#include "platform/posix/safe_path.h"

#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

namespace pellmora::platform {

// A trash's two folders, opened.
struct TrashFolder {
    UniqueFd files;
    UniqueFd info;
    std::string place; // the trash folder's path: absolute for the home trash, relative to
                       // the volume's top folder for a volume trash
};

// The home trash "<dataHome>/Trash", when its folder is on `fileDevice` (the nearest
// existing folder counts while the trash doesn't exist yet). Missing folders, dataHome
// included, are created with mode 0700. `otherDevice` tells a file on another device
// apart from a home trash that could not be made.
std::optional<TrashFolder> openHomeTrash(const std::string& dataHome, dev_t fileDevice,
                                         bool& otherDevice);

// The trash of the volume whose top folder is `topdirFd`: "<topdir>/.Trash/<uid>" when
// ".Trash" is a real folder (not a link) with the sticky bit, else "<topdir>/.Trash-<uid>".
// The user's folder is created with mode 0700 when missing and used only when it is a real
// folder owned by `uid`.
std::optional<TrashFolder> openVolumeTrash(int topdirFd, uid_t uid);

// Records `originalPath` (as the trash stores it, not yet encoded) in a new info file,
// then moves `name` in `parentFd` to files/ under the same name. A name already taken in
// the trash is never overwritten: the next free name is used. With a recorded identity
// `listed`, `name` moves only while it is still that object, asked on `parentFd` right
// before the rename; else kNotTheListedObject. Returns 0 on success, else the errno of the
// failed step; no info file is left behind on failure. `entry` receives the name the file
// took in files/.
int moveIntoTrash(const TrashFolder& trash, int parentFd, const std::string& name,
                  const std::string& originalPath, std::time_t now, const FileIdentity& listed,
                  std::string& entry);

} // namespace pellmora::platform
