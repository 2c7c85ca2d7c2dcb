#pragma once
// The text side of the desktop trash: the .trashinfo file, the encoding of its Path, the
// names of trashed items and where a volume's trash sits. No file-system calls here.
#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pellmora::platform {

// Percent-encodes a path byte by byte: A-Z a-z 0-9 - _ . ~ and '/' stay, every other
// byte (blank, '%', non-ASCII, bytes that are not UTF-8) becomes %XX in upper case.
std::string encodeTrashPath(const std::string& path);

// "YYYY-MM-DDThh:mm:ss" in local time.
std::string formatDeletionDate(std::time_t when);

// The whole .trashinfo file for an already encoded path.
std::string trashInfoText(const std::string& encodedPath, const std::string& deletionDate);

// The name of the trashed item on the given attempt: the file's own name first, then
// "name.2", "name.3", ... (the counter goes after the whole name, extension included).
// The name is cut short where "<name>.trashinfo" would be longer than a file name may be.
std::string trashEntryName(const std::string& name, unsigned attempt);

// The path as a volume's trash records it: relative to the volume's top folder.
// `topdir` is "/" or an absolute path without a trailing separator that `path` lies in.
std::string relativeToTopdir(const std::string& path, const std::string& topdir);

// Given the devices of the folders from "/" down to a file's parent, the index of the
// file's mount point: the highest folder from which on every level is on `fileDevice`.
// Returns devices.size() when not even the parent is on it.
std::size_t topdirIndex(const std::vector<dev_t>& devices, dev_t fileDevice);

} // namespace pellmora::platform
