#pragma once
// The mount table as /proc/self/mountinfo describes it, and the pure rules that turn it
// into drive picker volumes. Everything but readMountInfo works on text and callbacks, so
// tests can feed it any machine's table.
#include "platform/volumes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform {

struct MountEntry {
    int id = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;       // the folder of the file system that is mounted (bind mounts)
    std::string mountPoint; // bytes, escapes undone
    std::string options;    // per-mount options ("rw,nosuid,...")
    std::string fsType;
    std::string source;
};

// Undoes the kernel's \ooo octal escapes (blank, tab, newline, backslash); other bytes
// are kept as they are.
std::string unescapeMountField(std::string_view field);

// Undoes the \xHH escapes udev uses in /dev/disk/by-label names.
std::string unescapeUdevName(std::string_view name);

// The running process's /proc/self/mountinfo as it reads now; empty when it can't be read.
std::string readMountInfo();

// One entry per well-formed line, in the table's order; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// The mounts one can reach by path: a mount covered by a later mount at the same place
// or above it is dropped.
std::vector<MountEntry> visibleMounts(const std::vector<MountEntry>& mounts);

// The mount point with the longest path-component prefix of `absolutePath`, "/" if none.
std::string longestMountPoint(const std::string& absolutePath,
                              const std::vector<MountEntry>& mounts);

// What volume classification asks the system about a mount's device.
struct DeviceProbe {
    std::function<bool(const MountEntry&)> isRemovable;    // removable block device
    std::function<std::string(const MountEntry&)> labelOf; // file system label or ""
    std::function<bool(const MountEntry&)> isDirectory;    // false for file bind mounts
};

// The drive picker's volumes from a visible mount table: "/" first (always present),
// then by mount point bytes ascending.
std::vector<Volume> volumesFromMounts(const std::vector<MountEntry>& visible,
                                      const DeviceProbe& probe);

} // namespace pellmora::platform
