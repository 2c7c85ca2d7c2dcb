/*
 * Lists mounted volumes and finds the mount a path lies on, both from the parsed mount table.
 * listVolumes reads the labels once and hands the visible mounts to volumesFromMounts with probes
 * for removability, folder check and label. volumeRootOf makes the path absolute, resolves the
 * links of its existing part and matches it with longestMountPoint.
 */
#include "platform/volumes.h"

#include "platform/posix/mount_table.h"
#include "platform/system.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace pellmora::platform {
namespace {

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    // Gives an empty string when the path does not exist or cannot be resolved; callers test for
    // that.
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readsOne(const std::string& file) {
    std::ifstream in(file);
    char c = 0;
    // Only a first character of '1' counts; a missing or empty file reads as not removable.
    return in.get(c) && c == '1';
}

// The kernel marks the whole disk removable, so a partition asks its parent disk.
bool isRemovableDevice(const MountEntry& m) {
    if (m.source.rfind("/dev/", 0) != 0) return false;
    const std::string device = resolved(m.source);
    if (device.empty()) return false;
    // /dev/sda1, for example, leads to the sysfs folder of sda1, whose parent folder is the disk
    // sda.
    const std::string sysDevice = resolved("/sys/class/block/" + baseName(device));
    if (sysDevice.empty()) return false;
    struct stat info {};
    if (stat((sysDevice + "/removable").c_str(), &info) == 0)
        return readsOne(sysDevice + "/removable");
    return readsOne(sysDevice + "/../removable");
}

// Labels as udev publishes them: one link per labelled device, named by the label.
std::map<std::string, std::string> labelsByDevice() {
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label/";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return labels;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string device = resolved(folder + name);
        // Keyed by the resolved device path, so that a lookup by a mount's resolved source
        // matches; two labels on one device keep the one read last.
        if (!device.empty()) labels[device] = unescapeUdevName(name);
    }
    closedir(dir);
    return labels;
}

bool isDirectory(const MountEntry& m) {
    struct stat info {};
    return stat(m.mountPoint.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The deepest existing ancestor resolved through its links, the rest kept as written.
std::string resolvedAsFarAsPossible(const std::string& absolute) {
    std::size_t cut = absolute.size();
    for (;;) {
        // For /home/u/new/f with only /home/u existing, the prefixes shorten to /home/u, which
        // resolves, and /new/f is appended to its real path.
        const std::string real = resolved(cut == 0 ? "/" : absolute.substr(0, cut));
        if (!real.empty()) {
            const std::string tail = absolute.substr(cut);
            // When everything below root is missing, the path is kept whole as written.
            return real == "/" ? (tail.empty() ? real : tail) : real + tail;
        }
        if (cut == 0) return absolute;
        cut = absolute.rfind('/', cut - 1);
        if (cut == std::string::npos) return absolute;
    }
}

} // namespace

std::vector<Volume> listVolumes() {
    const auto labels = labelsByDevice();
    DeviceProbe probe;
    probe.isRemovable = isRemovableDevice;
    probe.isDirectory = isDirectory;
    probe.labelOf = [&labels](const MountEntry& m) {
        // The map lookup is skipped when no labels were found or the source is not under /dev/.
        if (labels.empty() || m.source.rfind("/dev/", 0) != 0) return std::string();
        const auto found = labels.find(resolved(m.source));
        return found == labels.end() ? std::string() : found->second;
    };
    return volumesFromMounts(visibleMounts(parseMountInfo(readMountInfo())), probe);
}

std::string volumeRootOf(const std::string& path) {
    if (path.empty()) return "/";
    const std::string absolute = path.front() == '/' ? path : currentDirectory() + "/" + path;
    return longestMountPoint(resolvedAsFarAsPossible(absolute),
                             visibleMounts(parseMountInfo(readMountInfo())));
}

} // namespace pellmora::platform
