#include "platform/posix/pseudo_fs.h"

#include "platform/posix/mount_table.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace pellmora::platform {

namespace {

// f_type values from the kernel; written out because older headers lack some of them.
constexpr std::uint32_t pseudoMagics[] = {
    0x9fa0,     // proc
    0x62656572, // sysfs
    0x27e0eb,   // cgroup
    0x63677270, // cgroup2
    0x1cd1,     // devpts
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x6165676c, // pstore
    0xcafe4a11, // bpf
    0x62656570, // configfs
    0xde5e81e4, // efivarfs
    0x19800202, // mqueue
    0x958458f6, // hugetlbfs
    0x42494e4d, // binfmt_misc
    0x0187,     // autofs
    0x65735543, // fusectl
    0x6e736673, // nsfs
    0xf97cff8c, // selinuxfs
    0x43415d53, // smackfs
    0x5a3c69f0, // apparmorfs
    0x67596969, // rpc_pipefs
    0x6e667364, // nfsd
    0x9fa1,     // openprom
    0x9fa2,     // usbdevfs
    0xabba1974, // xenfs
    0x6c6f6f70, // binderfs
};
constexpr std::uint32_t tmpfsMagic = 0x01021994;
constexpr std::uint32_t ramfsMagic = 0x858458f6;

// devtmpfs reports the tmpfs (or ramfs) magic, so it is told apart by its device number,
// which stays the same for the life of the system: every devtmpfs mount shares one.
const std::set<std::pair<unsigned, unsigned>>& devtmpfsDevices() {
    static const std::set<std::pair<unsigned, unsigned>> devices = [] {
        std::set<std::pair<unsigned, unsigned>> found;
        for (const auto& m : parseMountInfo(readMountInfo()))
            if (m.fsType == "devtmpfs") found.emplace(m.major, m.minor);
        return found;
    }();
    return devices;
}

} // namespace

bool isPseudoFileSystem(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return false;
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    if (std::find(std::begin(pseudoMagics), std::end(pseudoMagics), type) != std::end(pseudoMagics))
        return true;
    if (type != tmpfsMagic && type != ramfsMagic) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    return devtmpfsDevices().count({major(info.st_dev), minor(info.st_dev)}) != 0;
}

} // namespace pellmora::platform
