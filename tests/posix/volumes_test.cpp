// The Linux volume list: the mount table and pseudo file systems.
#include "platform/volumes.h"

#include "platform/posix/mount_table.h"
#include "platform/posix/pseudo_fs.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace pellmora::platform {
namespace {

// Gives each VolumeKind a short word for describe(). The return after the switch covers a kind
// value that matches none of the listed cases.
const char* kindName(VolumeKind kind) {
    switch (kind) {
    case VolumeKind::Removable: return "removable";
    case VolumeKind::Fixed: return "fixed";
    case VolumeKind::Network: return "network";
    case VolumeKind::Optical: return "optical";
    case VolumeKind::RamDisk: return "ram";
    }
    return "?";
}

// "root kind [label] remote", so a failing comparison shows every field.
std::vector<std::string> describe(const std::vector<Volume>& volumes) {
    std::vector<std::string> lines;
    // Each volume becomes one line. An empty label gives "[]", and an empty remote leaves a
    // trailing space, so the root of a plain disk reads "/ fixed [] ".
    for (const auto& v : volumes)
        lines.push_back(v.root + " " + kindName(v.kind) + " [" + v.label + "] " + v.remote);
    return lines;
}

// A probe that answers from tables instead of /sys and /dev/disk.
DeviceProbe fakeProbe(std::set<std::string> removable, std::map<std::string, std::string> labels,
                      std::set<std::string> fileMounts = {}) {
    // The lambdas capture the tables by value, so the returned probe stays usable after the
    // caller's sets and map are gone.
    DeviceProbe probe;
    // A mount counts as removable only when its source device is in the given set.
    probe.isRemovable = [removable](const MountEntry& m) { return removable.count(m.source) > 0; };
    // The label is looked up by source device; a device missing from the map gets an empty label.
    probe.labelOf = [labels](const MountEntry& m) {
        const auto found = labels.find(m.source);
        return found == labels.end() ? std::string() : found->second;
    };
    // This answer is inverted: a mount point listed in fileMounts is a file mount, and any other
    // is a folder. With the default empty set, every mount is a folder.
    probe.isDirectory = [fileMounts](const MountEntry& m) {
        return fileMounts.count(m.mountPoint) == 0;
    };
    return probe;
}

// Runs the stages in the order the library needs: parse the text, drop covered mounts, turn the
// rest into volumes, then flatten them to strings for comparison.
std::vector<std::string> volumesOf(const std::string& mountInfo, const DeviceProbe& probe) {
    return describe(volumesFromMounts(visibleMounts(parseMountInfo(mountInfo)), probe));
}

// A backslash followed by exactly three octal digits becomes that byte. A trailing backslash,
// fewer than three digits, a digit 8 or 9, or a value above 255 (\400) are all kept as written.
// Raw non-ASCII bytes pass through unchanged.
TEST(MountInfo, UnescapesOctalEscapesAndKeepsOtherBytes) {
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"/mnt/My\\040Data", "/mnt/My Data"},
        {"a\\011b\\012c", "a\tb\nc"},
        {"back\\134slash", "back\\slash"},
        {"/mnt/\\303\\251t\\303\\251", "/mnt/\xC3\xA9t\xC3\xA9"},
        {"/mnt/\xC3\xA9", "/mnt/\xC3\xA9"},
        {"end\\", "end\\"},
        {"short\\04", "short\\04"},
        {"not\\089", "not\\089"},
        {"big\\400", "big\\400"},
    };
    // The field is streamed after each check so a failing case names its input.
    for (const auto& c : cases) EXPECT_EQ(unescapeMountField(c.field), c.text) << c.field;
}

// A backslash, x and two hex digits in either case become one byte. A non-hex digit or a single
// digit leaves the text as written.
TEST(MountInfo, UnescapesUdevHexEscapesInLabels) {
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"USB\\x20STICK", "USB STICK"}, {"a\\x2fb", "a/b"},     {"\\xC3\\xA9", "\xC3\xA9"},
        {"bad\\xZZ", "bad\\xZZ"},       {"cut\\x4", "cut\\x4"}, {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(unescapeUdevName(c.name), c.label) << c.name;
}

// The options kept are the ones before the optional fields ("master:1 shared:7"). Type and source
// are read after the "-" separator. A line is dropped if it lacks a source, has a non-numeric
// device number or has a mount point that is not absolute. The last line is parsed without a
// closing newline.
TEST(MountInfo, ReadsFieldsAroundOptionalFieldsAndSkipsMalformedLines) {
    const auto mounts = parseMountInfo(
        "36 35 98:0 /mnt1 /mnt/parent\\040dir rw,noatime master:1 shared:7 - ext3 /dev/root "
        "rw,errors=continue\n"
        "garbage line\n"
        "37 35 98:0 / /x rw - ext4\n"                    // no source
        "38 35 9x:0 / /y rw - ext4 /dev/sda1 rw\n"       // bad device number
        "39 35 0:5 / relative rw - ext4 /dev/sda1 rw\n"  // not a path
        "40 36 0:44 / /tmp rw,nosuid - tmpfs tmpfs rw"); // no newline at the end
    // Only the first and the last lines of the table survive.
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].id, 36);
    EXPECT_EQ(mounts[0].parentId, 35);
    EXPECT_EQ(mounts[0].major, 98u);
    EXPECT_EQ(mounts[0].minor, 0u);
    EXPECT_EQ(mounts[0].root, "/mnt1");
    EXPECT_EQ(mounts[0].mountPoint, "/mnt/parent dir");
    EXPECT_EQ(mounts[0].options, "rw,noatime");
    EXPECT_EQ(mounts[0].fsType, "ext3");
    EXPECT_EQ(mounts[0].source, "/dev/root");
    EXPECT_EQ(mounts[1].mountPoint, "/tmp");
    EXPECT_EQ(mounts[1].fsType, "tmpfs");
}

// Sets only id, parent and mount point, which are all the covering rules in visibleMounts read;
// every other field keeps its default.
MountEntry mountAt(int id, int parentId, std::string mountPoint) {
    MountEntry m;
    m.id = id;
    m.parentId = parentId;
    m.mountPoint = std::move(mountPoint);
    return m;
}

// A later entry hides earlier ones at or below its mount point, but not mounts made on it. In the
// third case, /mnt (3) hides /mnt/a/b (2), while /mnt/a (4) keeps its place because its parent is
// 3. /mnta stays because the match must end at a path component.
TEST(MountInfo, DropsMountsCoveredByLaterMounts) {
    const struct {
        const char* what;
        std::vector<MountEntry> mounts;
        std::vector<std::string> visible;
    } cases[] = {
        {"children listed before their parent stay",
         {mountAt(22, 28, "/proc"), mountAt(28, 1, "/"), mountAt(30, 28, "/home")},
         {"/proc", "/", "/home"}},
        {"the last of a stack at one place wins",
         {mountAt(1, 0, "/"), mountAt(2, 1, "/mnt"), mountAt(3, 2, "/mnt")},
         {"/", "/mnt"}},
        {"a later mount above hides a deeper one, not those made on it",
         {mountAt(1, 0, "/"), mountAt(2, 1, "/mnt/a/b"), mountAt(3, 1, "/mnt"),
          mountAt(4, 3, "/mnt/a"), mountAt(5, 1, "/mnta")},
         {"/", "/mnt", "/mnt/a", "/mnta"}},
        {"a root mounted over the root covers everything",
         {mountAt(1, 0, "/"), mountAt(2, 1, "/boot"), mountAt(3, 1, "/"), mountAt(4, 3, "/home")},
         {"/", "/home"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> visible;
        // Only mount points are compared, in the order visibleMounts returns them.
        for (const auto& m : visibleMounts(c.mounts)) visible.push_back(m.mountPoint);
        EXPECT_EQ(visible, c.visible) << c.what;
    }
    // The stack case keeps the top mount, not the first one.
    EXPECT_EQ(visibleMounts(cases[1].mounts).back().id, 3);
}

// The match must end at a path component. So "/homework/x" falls back to "/",
// "/home/alice/database" stays on "/home", and a trailing slash still matches the longer mount
// point.
TEST(MountInfo, LongestMountPointMatchesWholeComponents) {
    const std::vector<MountEntry> mounts = {mountAt(1, 0, "/"), mountAt(2, 1, "/home"),
                                            mountAt(3, 2, "/home/alice/data"),
                                            mountAt(4, 1, "/mnt/a b")};
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"/", "/"},
        {"/home", "/home"},
        {"/homework/x", "/"},
        {"/home/alice/data/x/y", "/home/alice/data"},
        {"/home/alice/database", "/home"},
        {"/home/alice/data/", "/home/alice/data"},
        {"/mnt/a b/c", "/mnt/a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(longestMountPoint(c.path, mounts), c.root) << c.path;
    // Even with no "/" entry in the list, a path with no matching mount point resolves to "/".
    EXPECT_EQ(longestMountPoint("/home/x", {mountAt(2, 1, "/var")}), "/");
}

// A desktop-like table that mixes kernel views, tmpfs, local disks, removable media, network
// shares, a disc, a loop image, FUSE mounts and container mounts. It also holds one device mounted
// twice (8:17) and two mounts stacked at /mnt/backup.
constexpr const char* desktopMountInfo =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "23 28 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "24 28 0:5 / /dev rw,nosuid,relatime shared:8 - devtmpfs udev rw,size=8000000k\n"
    "25 24 0:23 / /dev/pts rw,nosuid,noexec,relatime shared:9 - devpts devpts rw,mode=620\n"
    "26 28 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,mode=755\n"
    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "29 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev shared:4 - cgroup2 cgroup2 rw\n"
    "30 29 0:27 / /sys/fs/cgroup/cpu rw shared:6 - cgroup cgroup rw,cpu\n"
    "31 24 0:28 / /dev/shm rw,nosuid,nodev shared:10 - tmpfs tmpfs rw\n"
    "32 22 0:29 / /proc/sys/fs/binfmt_misc rw shared:13 - binfmt_misc binfmt_misc rw\n"
    "33 26 0:30 / /run/lock rw,nosuid,nodev shared:7 - tmpfs tmpfs rw,size=5120k\n"
    "40 28 0:40 / /tmp rw,nosuid,nodev shared:14 - tmpfs tmpfs rw\n"
    "41 28 8:3 / /home rw,relatime shared:15 - ext4 /dev/sda3 rw\n"
    "42 28 8:1 / /boot/efi rw,relatime shared:16 - vfat /dev/sda1 rw,fmask=0077\n"
    "43 26 0:41 / /run/user/1000 rw,nosuid,nodev shared:300 - tmpfs tmpfs rw,mode=700\n"
    "44 43 0:42 / /run/user/1000/gvfs rw shared:301 - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "45 28 8:33 / /media/alice/USB\\040STICK rw,nosuid shared:310 - vfat /dev/sdc1 rw\n"
    "46 26 8:65 / /run/media/bob/CARD rw shared:311 - exfat /dev/sde1 rw\n"
    "47 28 0:50 / /mnt/nfs rw,relatime shared:320 - nfs4 fileserver:/export/home rw\n"
    "48 28 0:51 / /mnt/share rw,relatime shared:330 - cifs //nas/public rw,vers=3.1.1\n"
    "49 28 0:52 / /mnt/sshfs rw shared:331 - fuse.sshfs alice@host:/srv rw\n"
    "50 28 8:17 / /mnt/My\\040Data rw,relatime shared:340 - ext4 /dev/sdb1 rw\n"
    "51 28 11:0 / /mnt/cdrom ro,relatime shared:350 - iso9660 /dev/sr0 ro\n"
    "52 28 0:60 / /mnt/scratch rw shared:360 - tmpfs scratch rw,size=1g\n"
    "53 28 8:17 / /srv/data rw,relatime shared:340 - ext4 /dev/sdb1 rw\n"
    "54 28 8:18 / /mnt/backup rw shared:370 - ext4 /dev/sdb2 rw\n"
    "55 54 8:19 / /mnt/backup rw shared:371 - ext4 /dev/sdb3 rw\n"
    "56 28 7:1 / /snap/core/100 ro,nodev shared:380 - squashfs /dev/loop1 ro\n"
    "57 28 8:49 / /mnt/usbdisk rw shared:390 - exfat /dev/sdd1 rw\n"
    "58 28 8:50 / /mnt/\\303\\251t\\303\\251 rw shared:391 - ext4 /dev/sdf1 rw\n"
    "59 28 0:61 / /home/alice/.cache/doc rw shared:392 - fuse.portal portal rw\n"
    "60 28 0:62 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
    "61 28 0:63 / /var/lib/docker/containers/x/mounts/shm rw - tmpfs shm rw\n";

TEST(MountVolumes, DesktopKeepsDrivesInByteOrderAndDropsSystemMounts) {
    // Only /dev/sdd1 is marked removable by the probe. The two mounts under /media and /run/media
    // still come out removable in the expected list, so their location alone decides that.
    const auto probe = fakeProbe({"/dev/sdd1"}, {{"/dev/sda1", "EFI"},
                                                 {"/dev/sdb1", "DATA"},
                                                 {"/dev/sdb2", "OLD"},
                                                 {"/dev/sdb3", "NEW"},
                                                 {"/dev/sdc1", "USB STICK"},
                                                 {"/dev/sr0", "DVD_2024"}});
    // The list is in byte order: the UTF-8 path after "/mnt/usbdisk" sorts last among /mnt because
    // its first byte is above 'u'. The stacked /mnt/backup shows the top mount's label NEW.
    // /srv/data, the second mount of /dev/sdb1, is absent. Network volumes carry their source as
    // the remote.
    const std::vector<std::string> expected = {
        "/ fixed [] ",
        "/boot/efi fixed [EFI] ",
        "/home fixed [] ",
        "/media/alice/USB STICK removable [USB STICK] ",
        "/mnt/My Data fixed [DATA] ",
        "/mnt/backup fixed [NEW] ",
        "/mnt/cdrom optical [DVD_2024] ",
        "/mnt/nfs network [] fileserver:/export/home",
        "/mnt/scratch ram [] ",
        "/mnt/share network [] //nas/public",
        "/mnt/sshfs network [] alice@host:/srv",
        "/mnt/usbdisk removable [] ",
        "/mnt/\xC3\xA9t\xC3\xA9 fixed [] ",
        "/run/media/bob/CARD removable [] ",
        "/tmp ram [] ",
    };
    EXPECT_EQ(volumesOf(desktopMountInfo, probe), expected);
}

TEST(MountVolumes, ContainerKeepsItsRootAndFolderBindsButNotFileBindsOrMasks) {
    // The root is an overlay here. The probe marks /etc/hosts as a file bind, and the small
    // read-only tmpfs at /opt/masked is also left out.
    const char* container =
        "600 550 0:90 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u\n"
        "601 600 0:91 / /proc rw,nosuid - proc proc rw\n"
        "602 600 0:92 / /dev rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755\n"
        "603 602 0:93 / /dev/pts rw - devpts devpts rw\n"
        "604 600 0:94 / /sys ro - sysfs sysfs ro\n"
        "605 604 0:28 / /sys/fs/cgroup ro - cgroup2 cgroup rw\n"
        "606 600 254:1 /var/lib/docker/containers/abc/hosts /etc/hosts rw - ext4 /dev/vda1 rw\n"
        "607 600 254:1 /home/alice/project /workspace rw - ext4 /dev/vda1 rw\n"
        "608 600 0:95 / /opt/masked ro,nosuid - tmpfs masked ro,size=4k\n"
        "609 601 0:91 /bus /proc/bus ro - proc proc rw\n";
    EXPECT_EQ(volumesOf(container, fakeProbe({}, {}, {"/etc/hosts"})),
              (std::vector<std::string>{"/ fixed [] ", "/workspace fixed [] "}));
}

// The root line is always present and first. It is fixed unless the table mounts tmpfs at "/",
// which makes it ram; an empty table or a missing root line still yields it.
TEST(MountVolumes, RootIsAlwaysListedWhateverItIs) {
    const struct {
        const char* what;
        const char* mountInfo;
        std::vector<std::string> volumes;
    } cases[] = {
        {"no table", "", {"/ fixed [] "}},
        {"no root line",
         "40 1 0:40 / /tmp rw - tmpfs tmpfs rw\n22 1 0:21 / /proc rw - proc proc rw\n",
         {"/ fixed [] ", "/tmp ram [] "}},
        {"zfs root", "2 1 0:20 / / rw - zfs rpool/ROOT/debian rw\n", {"/ fixed [] "}},
        {"unknown root", "2 1 0:20 / / rw - fuse.rootfs rootfs rw\n", {"/ fixed [] "}},
        {"live system root", "2 1 0:20 / / rw - tmpfs tmpfs rw\n", {"/ ram [] "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumesOf(c.mountInfo, fakeProbe({}, {})), c.volumes) << c.what;
}

// A temporary folder the tests may write in; removed with everything in it.
class TempFolder {
public:
    // mkdtemp replaces the X's in place, so the string's buffer must be writable. On failure
    // m_path stays empty, which each test checks before using path().
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pellmora-volumes-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    // Removes the folder only when mkdtemp succeeded, so a failed construction deletes nothing.
    ~TempFolder() {
        if (!m_path.empty()) std::filesystem::remove_all(m_path);
    }
    // Copying is deleted so two objects never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

bool pseudoAt(const std::string& folder) {
    // A folder that cannot be opened records a test failure and counts as not pseudo, so the
    // calling test goes on. The descriptor is closed whenever it was opened.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) ADD_FAILURE() << "cannot open " << folder;
    const bool pseudo = fd >= 0 && isPseudoFileSystem(fd);
    if (fd >= 0) close(fd);
    return pseudo;
}

std::string fsTypeAt(const std::string& mountPoint) {
    // Reads the live mount table of this process. If several visible entries share the mount
    // point, the last one's type wins; an empty result means nothing is mounted there, and callers
    // skip on that.
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    std::string type;
    for (const auto& m : visibleMounts(parseMountInfo(text.str())))
        if (m.mountPoint == mountPoint) type = m.fsType;
    return type;
}

// /proc/self counts as pseudo too, while a fresh temporary folder on the test machine does not.
TEST(PseudoFileSystem, KernelViewsArePseudoOrdinaryFoldersAreNot) {
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    EXPECT_TRUE(pseudoAt("/proc"));
    EXPECT_TRUE(pseudoAt("/proc/self"));
    EXPECT_TRUE(pseudoAt("/sys"));
    EXPECT_FALSE(pseudoAt(temp.path()));
}

TEST(PseudoFileSystem, DevtmpfsIsPseudoThoughItReportsTheTmpfsType) {
    // The check only runs where the live table shows devtmpfs at /dev.
    if (fsTypeAt("/dev") != "devtmpfs") GTEST_SKIP() << "/dev is no devtmpfs here";
    EXPECT_TRUE(pseudoAt("/dev"));
}

TEST(PseudoFileSystem, TmpfsIsARamDiskNotPseudo) {
    // Checks only the first of these places that holds tmpfs, then returns; the test is skipped
    // when none does.
    for (const char* place : {"/dev/shm", "/run", "/tmp"})
        if (fsTypeAt(place) == "tmpfs") {
            EXPECT_FALSE(pseudoAt(place)) << place;
            return;
        }
    GTEST_SKIP() << "no tmpfs mounted here";
}

TEST(VolumeRoot, FindsTheMountHoldingAPathEvenIfItDoesNotExist) {
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    // The mount holding the existing temporary folder is the reference for the missing path below
    // it.
    const std::string home = volumeRootOf(temp.path());
    EXPECT_EQ(volumeRootOf(temp.path() + "/missing/file.tmp"), home);
    EXPECT_EQ(volumeRootOf("/proc/self/fd"), "/proc");
    EXPECT_EQ(volumeRootOf("/"), "/");
    // An empty path resolves to the root.
    EXPECT_EQ(volumeRootOf(""), "/");

    // A link leads to the volume of what it points at.
    const std::string link = temp.path() + "/to-proc";
    // The link target lies on /proc, so following it must change the answer from the temporary
    // folder's volume, even when the rest of the path does not exist.
    ASSERT_EQ(symlink("/proc/self", link.c_str()), 0);
    EXPECT_EQ(volumeRootOf(link + "/status"), "/proc");
    EXPECT_EQ(volumeRootOf(link + "/missing/file.tmp"), "/proc");
}

TEST(VolumeRoot, ListOnThisMachineStartsAtRootAndHoldsNoKernelViews) {
    // Uses the real mount table of the machine running the tests.
    const auto volumes = listVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().root, "/");
    std::set<std::string> roots;
    for (const auto& v : volumes) {
        // insert reports false for a root seen before, so any duplicate root fails here.
        EXPECT_TRUE(roots.insert(v.root).second) << "twice: " << v.root;
        // rfind with position 0 tests whether the root starts with each kernel view's path.
        for (const char* system : {"/proc", "/sys", "/dev"})
            EXPECT_NE(v.root.rfind(system, 0), 0u) << v.root;
        // Under /run only roots below /run/media/ may appear.
        if (v.root.rfind("/run/", 0) == 0) {
            EXPECT_EQ(v.root.rfind("/run/media/", 0), 0u) << v.root;
        }
    }
}

} // namespace
} // namespace pellmora::platform
