#include "platform/posix/mount_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>

namespace pellmora::platform {
namespace {

std::vector<std::string_view> splitOnBlanks(std::string_view line) {
    // The kernel separates fields by exactly one blank; an empty field stays a field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos) return fields;
        start = blank + 1;
    }
}

template <typename Number> bool parseNumber(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseMountLine(std::string_view line, MountEntry& entry) {
    const auto fields = splitOnBlanks(line);
    // Optional fields ("shared:1", ...) sit between the options and a lone "-", which the
    // file system type and the source follow.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 2 >= fields.size()) return false;
    const std::string_view device = fields[2];
    const std::size_t colon = device.find(':');
    if (colon == std::string_view::npos || !parseNumber(fields[0], entry.id) ||
        !parseNumber(fields[1], entry.parentId) ||
        !parseNumber(device.substr(0, colon), entry.major) ||
        !parseNumber(device.substr(colon + 1), entry.minor))
        return false;
    entry.root = unescapeMountField(fields[3]);
    entry.mountPoint = unescapeMountField(fields[4]);
    entry.options = std::string(fields[5]);
    entry.fsType = unescapeMountField(fields[dash + 1]);
    entry.source = unescapeMountField(fields[dash + 2]);
    return !entry.mountPoint.empty() && entry.mountPoint.front() == '/';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isPathPrefix(const std::string& prefix, const std::string& path) {
    if (prefix == "/") return !path.empty() && path.front() == '/';
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

enum class Family { Disk, Optical, Network, Ram, None };

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), value) != names.end();
}

Family familyOf(const MountEntry& m) {
    const std::string_view type = m.fsType;
    if (isOneOf(type, {"iso9660", "udf"})) return Family::Optical;
    if (isOneOf(type, {"nfs",         "nfs4",      "cifs",       "smb3",           "smbfs",
                       "9p",          "virtiofs",  "afs",        "ceph",           "glusterfs",
                       "lustre",      "coda",      "ncpfs",      "orangefs",       "gpfs",
                       "beegfs",      "davfs",     "fuse.sshfs", "fuse.glusterfs", "fuse.ceph-fuse",
                       "fuse.rclone", "fuse.s3fs", "fuse.davfs"}))
        return Family::Network;
    if (isOneOf(type, {"tmpfs", "ramfs", "rootfs"})) return Family::Ram;
    if (isOneOf(type, {"ext2",     "ext3",    "ext4",  "xfs",      "btrfs",  "f2fs",  "jfs",
                       "reiserfs", "vfat",    "msdos", "exfat",    "ntfs",   "ntfs3", "fuseblk",
                       "hfs",      "hfsplus", "zfs",   "bcachefs", "nilfs2", "ufs"}))
        return Family::Disk;
    // A container's root is an overlay of image layers; elsewhere an overlay is a
    // runtime's work area that repeats files found on the disk below it.
    if (type == "overlay") return m.mountPoint == "/" ? Family::Disk : Family::None;
    // Read-only images (snap packages and the like) hold nothing to clean.
    if (isOneOf(type, {"squashfs", "erofs", "cramfs"})) return Family::None;
    // Any other file system read from a block device is a disk.
    return m.source.rfind("/dev/", 0) == 0 ? Family::Disk : Family::None;
}

bool hasOption(std::string_view options, std::string_view option) {
    for (std::string_view rest = options;;) {
        const std::size_t comma = rest.find(',');
        if (rest.substr(0, comma) == option) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

// A RAM disk is a writable tmpfs the user can put files on; the ones under the system's
// own places (runtime state, device nodes, kernel views, container stores) are not, and a
// read-only tmpfs only masks a path for a sandbox.
bool isUserRamDisk(const MountEntry& m) {
    for (const char* system : {"/run", "/dev", "/sys", "/proc", "/var/lib", "/snap"})
        if (isPathPrefix(system, m.mountPoint)) return false;
    return !hasOption(m.options, "ro");
}

bool isRemovablePlace(const std::string& mountPoint) {
    return (isPathPrefix("/media", mountPoint) || isPathPrefix("/run/media", mountPoint)) &&
           mountPoint != "/media" && mountPoint != "/run/media";
}

std::optional<Volume> volumeOf(const MountEntry& m, const DeviceProbe& probe) {
    Volume v{m.mountPoint, VolumeKind::Fixed, {}, {}};
    switch (familyOf(m)) {
    case Family::Optical: v.kind = VolumeKind::Optical; break;
    case Family::Network:
        v.kind = VolumeKind::Network;
        v.remote = m.source;
        return v;
    case Family::Ram:
        if (m.mountPoint != "/" && !isUserRamDisk(m)) return std::nullopt;
        v.kind = VolumeKind::RamDisk;
        return v;
    case Family::Disk:
        // A bind mount may be of a single file (containers do this for /etc/hosts).
        if (m.root != "/" && probe.isDirectory && !probe.isDirectory(m)) return std::nullopt;
        if (isRemovablePlace(m.mountPoint) || (probe.isRemovable && probe.isRemovable(m)))
            v.kind = VolumeKind::Removable;
        break;
    case Family::None:
        if (m.mountPoint != "/") return std::nullopt;
        return v;
    }
    if (probe.labelOf) v.label = probe.labelOf(m);
    return v;
}

} // namespace

std::string unescapeMountField(std::string_view field) {
    const auto isOctal = [&](std::size_t k) {
        return k < field.size() && field[k] >= '0' && field[k] <= '7';
    };
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value <= 0xFF) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::string unescapeUdevName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int high = hexDigit(name[i + 2]);
            const int low = hexDigit(name[i + 3]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

std::string readMountInfo() {
    // /proc files report no size, so read to the end instead of asking for it.
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        MountEntry entry;
        if (parseMountLine(text.substr(0, end), entry)) mounts.push_back(std::move(entry));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return mounts;
}

std::vector<MountEntry> visibleMounts(const std::vector<MountEntry>& mounts) {
    std::unordered_map<int, std::size_t> byId;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byPlace;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        byId.emplace(mounts[i].id, i);
        byPlace[mounts[i].mountPoint].push_back(i);
    }
    const auto isAncestor = [&](std::size_t candidate, std::size_t of) {
        for (std::size_t hops = 0; hops < mounts.size(); ++hops) {
            const auto parent = byId.find(mounts[of].parentId);
            if (parent == byId.end() || parent->second == of) return false;
            if (parent->second == candidate) return true;
            of = parent->second;
        }
        return false;
    };
    // A mount made later at the same place or above covers this one, unless this one was
    // made on top of it. Looking up each place above keeps big tables fast.
    const auto coveredAt = [&](std::size_t i, std::string_view place) {
        const auto found = byPlace.find(place);
        if (found == byPlace.end()) return false;
        return std::any_of(found->second.begin(), found->second.end(),
                           [&](std::size_t later) { return later > i && !isAncestor(later, i); });
    };
    std::vector<MountEntry> visible;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const std::string_view point = mounts[i].mountPoint;
        bool covered = coveredAt(i, "/") || coveredAt(i, point);
        for (std::size_t slash = point.find('/', 1); !covered && slash != point.npos;
             slash = point.find('/', slash + 1))
            covered = coveredAt(i, point.substr(0, slash));
        if (!covered) visible.push_back(mounts[i]);
    }
    return visible;
}

std::string longestMountPoint(const std::string& absolutePath,
                              const std::vector<MountEntry>& mounts) {
    std::string best = "/";
    for (const auto& m : mounts)
        if (m.mountPoint.size() > best.size() && isPathPrefix(m.mountPoint, absolutePath))
            best = m.mountPoint;
    return best;
}

std::vector<Volume> volumesFromMounts(const std::vector<MountEntry>& visible,
                                      const DeviceProbe& probe) {
    std::vector<const MountEntry*> ordered;
    for (const auto& m : visible) ordered.push_back(&m);
    // std::string compares bytes as unsigned char, so this is byte order; "/" sorts first.
    std::stable_sort(ordered.begin(), ordered.end(), [](const MountEntry* a, const MountEntry* b) {
        return a->mountPoint < b->mountPoint;
    });
    std::vector<Volume> volumes;
    if (ordered.empty() || ordered.front()->mountPoint != "/")
        volumes.push_back(Volume{"/", VolumeKind::Fixed, {}, {}});
    // The same folder of the same file system mounted twice would be searched twice.
    std::set<std::tuple<unsigned, unsigned, std::string>> seen;
    for (const MountEntry* m : ordered) {
        auto volume = volumeOf(*m, probe);
        if (!volume) continue;
        if (!seen.emplace(m->major, m->minor, m->root).second) continue;
        volumes.push_back(std::move(*volume));
    }
    return volumes;
}

} // namespace pellmora::platform
