#pragma once
// What a listed entry was when the search saw it, so a removal can tell that its path still
// names that very object and not one that took its name since.
#include <cstdint>

namespace pellmora::platform {

enum class FileKind : std::uint8_t {
    Unrecorded, // nothing was recorded: the entry is removed by its path alone
    File,
    Folder,
    Link,  // a symbolic link or other reparse point
    Other, // a device, a pipe, a socket
};

struct FileIdentity {
    std::uint64_t volume = 0; // the device (POSIX) or the volume serial number (Windows)
    std::uint64_t object = 0; // the inode (POSIX) or the file ID (Windows)
    FileKind kind = FileKind::Unrecorded;

    bool recorded() const { return kind != FileKind::Unrecorded; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace pellmora::platform
