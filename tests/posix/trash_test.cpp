/*
 * Tests the trash helpers that follow the freedesktop trash layout: the encoding and text of
 * .trashinfo files, entry naming, and finding a file's volume top folder. They also test opening a
 * volume's trash and moving items into it. VolumeTrash fakes a volume with a vol folder in a
 * TempTree and opens it by an O_PATH handle for openVolumeTrash. moveIntoTrash then uses the files
 * and info handles it returns, together with a handle on the item's parent folder.
 */
#include "platform/posix/trash.h"
#include "platform/posix/trash_info.h"

#include "core/test_tree.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

using test::contentOf;
using test::TempTree;

// Unreserved characters and slashes pass through. Every other byte, including non-UTF-8 ones such
// as 0xFF, becomes %XX with upper-case hex, so a space is %20 and '+' is %2B.
TEST(TrashInfo, PathIsEncodedByteByByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"/AZaz09-_.~/x", "/AZaz09-_.~/x"},
        {"/a b/%c+d", "/a%20b/%25c%2Bd"},
        {"/\xc3\xa9\xff\x01", "/%C3%A9%FF%01"},
        {"sub/a:b?#[]", "sub/a%3Ab%3F%23%5B%5D"},
    };
    for (const auto& [path, encoded] : cases) EXPECT_EQ(encodeTrashPath(path), encoded) << path;
}

TEST(TrashInfo, TextAndDateInLocalTime) {
    // TZ is saved and put back after the loop so later tests keep their zone; tzset is called
    // after each change so local time conversion sees it.
    const char* oldTz = std::getenv("TZ");
    const std::optional<std::string> saved =
        oldTz ? std::optional<std::string>(oldTz) : std::nullopt;
    const std::pair<const char*, const char*> zones[] = {
        {"UTC0", "2023-11-14T22:13:20"},
        {"EET-2", "2023-11-15T00:13:20"}, // two hours east of UTC: already the next day
    };
    for (const auto& [zone, expected] : zones) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // 1700000000 is 2023-11-14T22:13:20 UTC; under EET-2 the same instant reads two hours
        // later, past midnight.
        EXPECT_EQ(formatDeletionDate(1700000000), expected) << zone;
    }
    saved ? ::setenv("TZ", saved->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(trashInfoText("/a%20b", "2023-11-14T22:13:20"),
              "[Trash Info]\nPath=/a%20b\nDeletionDate=2023-11-14T22:13:20\n");
}

TEST(TrashInfo, EntryNamesCountAfterTheWholeNameAndFitTheInfoName) {
    const std::string longName(300, 'n');
    const std::string fitting(245, 'n'); // 245 + ".trashinfo" = 255 bytes
    // The attempt number goes after the whole name, extension included, and attempt 1 adds
    // nothing. A 300-byte name is cut to 245 bytes so the info name fits 255; with ".2" it is cut
    // to 243, since 243 + 2 + 10 = 255.
    const std::tuple<std::string, unsigned, std::string> cases[] = {
        {"a.tmp", 1, "a.tmp"}, {"a.tmp", 2, "a.tmp.2"}, {"a.tmp", 12, "a.tmp.12"},
        {fitting, 1, fitting}, {longName, 1, fitting},  {longName, 2, std::string(243, 'n') + ".2"},
    };
    for (const auto& [name, attempt, expected] : cases)
        EXPECT_EQ(trashEntryName(name, attempt), expected) << name.size() << " #" << attempt;
}

TEST(TrashInfo, VolumeTopFolderAndRelativePath) {
    // The cases expect the first index from which every later entry is on the file's device, or
    // the list's size when not even the last entry is. In {1,2,1,1}, index 2 is chosen because
    // index 1 is on device 2.
    const std::tuple<std::vector<dev_t>, dev_t, std::size_t> tops[] = {
        {{1, 1, 1}, 1, 0},    // all on the root device
        {{1, 2, 2}, 2, 1},    // mounted one level down
        {{1, 2, 1, 1}, 1, 2}, // back on device 1 below a mount of device 2
        {{1, 2}, 3, 2},       // not even the parent is on the file's device
    };
    for (const auto& [devices, file, index] : tops) EXPECT_EQ(topdirIndex(devices, file), index);

    // The result has no leading slash, even when the top folder is / itself.
    EXPECT_EQ(relativeToTopdir("/mnt/usb/a/b c.tmp", "/mnt/usb"), "a/b c.tmp");
    EXPECT_EQ(relativeToTopdir("/a.tmp", "/"), "a.tmp");
}

// Compares device and inode, so a handle and a path match only when they name one object; lstat
// keeps a link at the path from matching its target.
bool sameFolder(int fd, const std::string& path) {
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A folder standing in for a mounted volume's top folder.
class VolumeTrash : public ::testing::Test {
protected:
    std::string vol(const std::string& relative) const { return m_tree.path("vol/" + relative); }
    std::optional<TrashFolder> open(uid_t uid) const {
        // The handle is closed right after openVolumeTrash, yet the tests go on using trash->files
        // and trash->info.
        const int fd = ::open(m_tree.path("vol").c_str(), O_PATH | O_DIRECTORY);
        auto trash = openVolumeTrash(fd, uid);
        ::close(fd);
        return trash;
    }
    void makeShared(mode_t mode) const {
        m_tree.make({"vol/.Trash/"});
        ::chmod(vol(".Trash").c_str(), mode);
    }

    TempTree m_tree;
    const uid_t m_uid = ::getuid();
    // The two places a user's trash may live on a volume: .Trash-<uid> at the top, or <uid> inside
    // a shared .Trash.
    const std::string m_own = ".Trash-" + std::to_string(m_uid);
    const std::string m_shared = ".Trash/" + std::to_string(m_uid);
};

TEST_F(VolumeTrash, SharedStickyFolderFirstThenTheUsersOwn) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string expected; // the trash folder under vol/, empty when refused
    };
    // Only a sticky .Trash that is a real folder is used. A plain or linked .Trash falls back to
    // .Trash-<uid>, while a link or file at .Trash-<uid> is refused, not followed or replaced.
    const Case cases[] = {
        {"nothing yet", [] {}, m_own},
        {"sticky .Trash", [&] { makeShared(01777); }, m_shared},
        {".Trash without sticky bit", [&] { makeShared(0777); }, m_own},
        {".Trash is a link",
         [&] {
             m_tree.make({"elsewhere/", "vol/.Trash -> ../elsewhere"});
             ::chmod(m_tree.path("elsewhere").c_str(), 01777);
         },
         m_own},
        {"own trash is a link",
         [&] {
             m_tree.make({"elsewhere/", "vol/" + m_own + " -> ../elsewhere"});
         },
         ""},
        {"own trash is a file", [&] { m_tree.make({"vol/" + m_own}); }, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_tree.path("vol"));
        std::filesystem::remove_all(m_tree.path("elsewhere"));
        m_tree.make({"vol/"});
        c.setup();
        const auto trash = open(m_uid);
        ASSERT_EQ(trash.has_value(), !c.expected.empty()) << c.what;
        // No files folder may appear in elsewhere: nothing is created through a link.
        EXPECT_FALSE(std::filesystem::exists(m_tree.path("elsewhere/files"))) << c.what;
        if (!trash) continue;
        EXPECT_TRUE(sameFolder(trash->files.get(), vol(c.expected + "/files"))) << c.what;
        EXPECT_TRUE(sameFolder(trash->info.get(), vol(c.expected + "/info"))) << c.what;
        struct stat st {};
        ASSERT_EQ(::lstat(vol(c.expected).c_str(), &st), 0);
        // Whichever folder is chosen is 0700, including one that openVolumeTrash had to create.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
    }
}

TEST_F(VolumeTrash, FolderOfAnotherUserIsNotUsed) {
    // Opening as another uid makes every folder this test creates "someone else's".
    const uid_t other = m_uid + 1;
    m_tree.make({"vol/"});
    EXPECT_FALSE(open(other));
    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    makeShared(01777);
    m_tree.make({"vol/" + m_shared + "/"});
    ASSERT_EQ(::chown(vol(m_shared).c_str(), other, other), 0);
    const auto trash = open(m_uid);
    ASSERT_TRUE(trash) << "the shared trash's folder is not ours: the volume's own one serves";
    EXPECT_TRUE(sameFolder(trash->files.get(), vol(m_own + "/files")));
    ASSERT_EQ(::chown(vol(m_own).c_str(), other, other), 0);
    EXPECT_FALSE(open(m_uid)) << "both folders belong to someone else";
}

TEST_F(VolumeTrash, RecordsThePathFromTheTopFolderAndCleansUpAFailedMove) {
    m_tree.makeFile("vol/sub/a b.tmp", "payload");
    const auto trash = open(m_uid);
    ASSERT_TRUE(trash);
    const int parent = ::open(vol("sub").c_str(), O_PATH | O_DIRECTORY);
    const std::string original = relativeToTopdir(vol("sub/a b.tmp"), m_tree.path("vol"));
    std::string entry;
    // With a default FileIdentity, entry receives the name used in files and info: the plain name
    // on the first attempt.
    EXPECT_EQ(moveIntoTrash(*trash, parent, "a b.tmp", original, 1700000000, {}, entry), 0);
    EXPECT_EQ(entry, "a b.tmp");
    // A missing source comes back as ENOENT, and the check further down shows it leaves no
    // gone.tmp.trashinfo.
    EXPECT_EQ(moveIntoTrash(*trash, parent, "gone.tmp", "sub/gone.tmp", 1700000000, {}, entry),
              ENOENT);
    ::close(parent);

    EXPECT_EQ(contentOf(vol(m_own + "/files/a b.tmp")), "payload");
    const std::string info = contentOf(vol(m_own + "/info/a b.tmp.trashinfo"));
    // Path is relative to vol, the top folder, and is percent-encoded.
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=sub/a%20b.tmp\nDeletionDate=")) << info;
    EXPECT_FALSE(std::filesystem::exists(vol(m_own + "/info/gone.tmp.trashinfo")));
}

// The name is asked on the folder handle right before the rename: a file saved under the
// listed name after the listing stays where it is, and leaves no info file behind.
TEST_F(VolumeTrash, MovesANameOnlyWhileItIsTheListedObject) {
    const auto identityOf = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                            static_cast<std::uint64_t>(st.st_ino), FileKind::File};
    };
    m_tree.makeFile("vol/listed.tmp", "listed");
    const auto trash = open(m_uid);
    ASSERT_TRUE(trash);
    const FileIdentity listed = identityOf(vol("listed.tmp"));
    m_tree.makeFile("vol/other.tmp", "other");
    // Puts another file under the listed name, as a save after the listing would.
    std::filesystem::rename(vol("other.tmp"), vol("listed.tmp"));
    const int parent = ::open(vol("").c_str(), O_PATH | O_DIRECTORY);
    std::string entry;
    // The name no longer leads to the listed object, so the new file stays put and both trash
    // folders stay empty.
    EXPECT_EQ(moveIntoTrash(*trash, parent, "listed.tmp", "listed.tmp", 1700000000, listed, entry),
              kNotTheListedObject);
    EXPECT_EQ(contentOf(vol("listed.tmp")), "other");
    EXPECT_TRUE(std::filesystem::is_empty(vol(m_own + "/files")));
    EXPECT_TRUE(std::filesystem::is_empty(vol(m_own + "/info")));

    const FileIdentity now = identityOf(vol("listed.tmp"));
    // Given the current identity, the same call moves the file.
    EXPECT_EQ(moveIntoTrash(*trash, parent, "listed.tmp", "listed.tmp", 1700000000, now, entry), 0);
    ::close(parent);
    EXPECT_EQ(contentOf(vol(m_own + "/files/listed.tmp")), "other");
}

} // namespace
} // namespace pellmora::platform
