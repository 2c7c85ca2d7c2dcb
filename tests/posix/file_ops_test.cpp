/*
 * Tests deleteFile, FileDeleter and moveToTrash against scratch trees built by TempTree.
 * deleteFile and FileDeleter must remove exactly one named entry that is not a folder, and must
 * refuse any path that passes through a linked folder. moveToTrash must move the entry under
 * $XDG_DATA_HOME/Trash and write a matching .trashinfo. Each DeleteFile test runs twice: once with
 * openat2 in this process, and once through test::runInChild with test::refuseOpenat2, so both
 * ways of opening folders face the same tables. Cases that change the tree build a fresh TempTree,
 * so one case's delete can't decide the next case's result.
 */
#include "platform/file_ops.h"

#include "core/test_tree.h"
#include "posix/in_child.h"
#include "posix/scoped_env.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/fs.h>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellmora::platform {
namespace {

using test::contentOf;
using test::TempTree;

using test::ScopedEnv;

// Runs a test from another current folder and returns to the old one.
class ScopedCwd {
public:
    // A null buffer with size 0 makes getcwd allocate the buffer itself, which is why the
    // destructor frees it. A failed chdir is only a non-fatal expectation, so the object still
    // exists and the destructor still tries to return.
    explicit ScopedCwd(const std::string& folder) : m_old(::getcwd(nullptr, 0)) {
        EXPECT_EQ(::chdir(folder.c_str()), 0);
    }
    ~ScopedCwd() {
        // m_old is null when getcwd failed; then there is no folder to return to, and only free
        // runs.
        if (m_old && ::chdir(m_old) != 0) ADD_FAILURE() << "cannot return to " << m_old;
        std::free(m_old);
    }

private:
    // The malloc'd path of the folder that was current before the constructor ran. It is owned
    // here and freed in the destructor.
    char* m_old;
};

// True when the entry itself exists; a link counts even when its target does not.
bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Splits text at '\n' with the line ends removed. A trailing newline adds no empty line, so
// "a\nb\n" gives {"a", "b"}, and a last line without a newline still counts.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A linked folder is refused as not a folder (O_NOFOLLOW) or as a link (openat2, where
// the kernel has it): one reason for the tables.
int linkReason(int error) { return error == ELOOP ? ENOTDIR : error; }

// How the folders of a path are opened: by the kernel in one call that refuses every link
// on the way (openat2), or one at a time, each refused if it is a link, where the kernel
// lacks openat2 or a sandbox filters it.
enum class Resolve { Openat2, FolderByFolder };

// Parameterized by Resolve, so every TEST_P below runs the same body once per way of opening
// folders.
class DeleteFile : public ::testing::TestWithParam<Resolve> {
protected:
    // body's outcome as test::runInChild gives it; in this process with openat2.
    static std::string resolving(const std::function<void()>& body) {
        // With openat2 the body runs here, so its gtest failures are reported directly and the
        // outcome is empty.
        if (GetParam() == Resolve::Openat2) {
            body();
            return {};
        }
        // Every other mode runs the body in a child with openat2 refused, so deleteFile must take
        // its folder-by-folder path. Callers skip the test on a "skip: " outcome and otherwise
        // expect the outcome to be empty.
        return test::runInChild(test::refuseOpenat2, body);
    }
};

// The name generator gives the instances the suffixes Openat2 and FolderByFolder instead of 0 and
// 1.
INSTANTIATE_TEST_SUITE_P(Paths, DeleteFile,
                         ::testing::Values(Resolve::Openat2, Resolve::FolderByFolder),
                         [](const auto& instance) {
                             return instance.param == Resolve::Openat2 ? "Openat2"
                                                                       : "FolderByFolder";
                         });

TEST_P(DeleteFile, RemovesTheNamedEntryOnlyAndNeverThroughALinkedFolder) {
    // One delete: the path relative to the tree, the expected error after linkReason, and the
    // entries that must be gone or kept afterwards.
    struct Case {
        std::string path;
        int error; // 0: deleted; else the reason it was not
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    };
    // Trace of "real/up/real/inner.tmp": real is a real folder, but real/up links to .., so the
    // walk is refused with ENOTDIR and real/inner.tmp stays. "real//inner.tmp" is accepted, while
    // ".", ".." and a trailing slash give EINVAL.
    const Case cases[] = {
        {"a.tmp", 0, {"a.tmp"}, {"real/inner.tmp"}},
        {"link.tmp", 0, {"link.tmp"}, {"target.txt"}}, // the link goes, its target stays
        {"dangling.tmp", 0, {"dangling.tmp"}, {}},
        {"bad\xff\xfe.tmp", 0, {"bad\xff\xfe.tmp"}, {}}, // a name that is not UTF-8
        {"real//inner.tmp", 0, {"real/inner.tmp"}, {}},
        {"dir", EISDIR, {}, {"dir"}}, // folders are never removed
        {"missing.tmp", ENOENT, {}, {}},
        {"via/inner.tmp", ENOTDIR, {}, {"real/inner.tmp"}},               // via -> real
        {"via/deeper/inner.tmp", ENOTDIR, {}, {"real/deeper/inner.tmp"}}, // a link before the last
        {"real/up/real/inner.tmp", ENOTDIR, {}, {"real/inner.tmp"}},      // real/up -> ..
        {"real/./inner.tmp", EINVAL, {}, {"real/inner.tmp"}},
        {"real/../a.tmp", EINVAL, {}, {"a.tmp"}},
        {"a.tmp/", EINVAL, {}, {"a.tmp"}},
    };
    // The whole table runs inside one resolving call, so in FolderByFolder mode every case runs in
    // the same child.
    const std::string outcome = resolving([&] {
        for (const Case& c : cases) {
            TempTree tree;
            // In these specs a trailing "/" makes a folder and "name -> target" makes a symbolic
            // link; any other name makes a file.
            tree.make({"a.tmp", "dir/", "target.txt", "link.tmp -> target.txt",
                       "dangling.tmp -> missing", "bad\xff\xfe.tmp", "real/inner.tmp",
                       "real/deeper/inner.tmp", "real/up -> ..", "via -> real"});
            const Status status = deleteFile(tree.path(c.path));
            // A Status converts to true on success. Otherwise linkReason maps ELOOP to ENOTDIR, so
            // "via/inner.tmp" expects ENOTDIR whichever way the link was refused.
            EXPECT_EQ(status ? 0 : linkReason(status.error().code), c.error) << c.path;
            for (const auto& name : c.gone) EXPECT_FALSE(present(tree.path(name))) << c.path;
            for (const auto& name : c.kept) EXPECT_TRUE(present(tree.path(name))) << c.path;
        }
        // The empty path must fail; its error code is not checked.
        EXPECT_FALSE(deleteFile(""));
    });
    // substr(6) drops the six-character "skip: " prefix, leaving the reason.
    if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "");
}

TEST_P(DeleteFile, RelativePathStartsAtTheCurrentFolderWithTheSameChecks) {
    TempTree tree;
    tree.make({"real/a.tmp", "real/b.tmp", "real/deeper/c.tmp", "via -> real"});
    const std::string outcome = resolving([&] {
        // The folder change happens inside the body, so it applies where the deletes run, the
        // child included.
        const ScopedCwd cwd(tree.root());
        EXPECT_TRUE(deleteFile("real/a.tmp"));
        EXPECT_FALSE(present(tree.path("real/a.tmp")));
        // Relative paths get the same link checks: a path whose first component is the linked
        // folder fails and leaves its target's file in place.
        EXPECT_FALSE(deleteFile("via/b.tmp"));
        EXPECT_TRUE(present(tree.path("real/b.tmp")));
        EXPECT_FALSE(deleteFile("via/deeper/c.tmp"));
        EXPECT_TRUE(present(tree.path("real/deeper/c.tmp")));
    });
    if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "");
}

// Counts this process's open descriptors by listing /proc/self/fd. The iterator's own descriptor
// is counted on every call, so two counts still compare equal.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
}

// Deletes in a row through one FileDeleter: the folder opened for one file serves the
// next file of the same folder only, and a path the checks refuse stays refused.
TEST(FileDeleter, ReusesAFolderOnlyForTheSameFolderAndKeepsEveryCheck) {
    // One delete through the shared FileDeleter and whether it must succeed.
    struct Step {
        std::string path;
        bool deleted;
    };
    // what labels the case in failure messages; gone and kept are checked after every step has
    // run.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> gone, kept;
    };
    // clang-format off
    const Case cases[] = {
        {"one folder", {{"real/a.tmp", true}, {"real/b.tmp", true}}, {"real/a.tmp", "real/b.tmp"}, {}},
        {"another folder next", {{"real/a.tmp", true}, {"other/b.tmp", true}}, {"other/b.tmp"},
         {"real/b.tmp"}},
        {"and back", {{"real/a.tmp", true}, {"other/a.tmp", true}, {"real/b.tmp", true}},
         {"real/b.tmp"}, {"other/b.tmp"}},
        {"same folder, other bytes", {{"real/a.tmp", true}, {"real//b.tmp", true}}, {"real/b.tmp"}, {}},
        {"another folder, same path length", {{"real/a.tmp", true}, {"twin/b.tmp", true}},
         {"twin/b.tmp"}, {"real/b.tmp"}},
        {"another folder, same last name", {{"real/a.tmp", true}, {"deep/real/b.tmp", true}},
         {"deep/real/b.tmp"}, {"real/b.tmp"}},
        {"a NUL in the name", {{"real/a.tmp", true}, {std::string("real/b.tmp\0x", 12), false}},
         {}, {"real/b.tmp"}},
        {"a folder, dot names, no name",
         {{"real/a.tmp", true}, {"real/sub", false}, {"real/.", false}, {"real/..", false},
          {"real/", false}},
         {}, {"real/sub", "real/b.tmp"}},
        {"a linked folder after the real one", {{"real/a.tmp", true}, {"via/b.tmp", false}}, {},
         {"real/b.tmp"}},
        {"a refused folder is not held", {{"via/a.tmp", false}, {"via/b.tmp", false}}, {},
         {"real/a.tmp", "real/b.tmp"}},
        {"a missing file holds its folder", {{"real/missing", false}, {"real/a.tmp", true}},
         {"real/a.tmp"}, {"real/b.tmp"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case starts from a fresh tree and a fresh deleter, so a folder held in one case
        // can't carry into the next.
        TempTree tree;
        tree.make({"real/a.tmp", "real/b.tmp", "real/sub/", "other/a.tmp", "other/b.tmp",
                   "twin/b.tmp", "deep/real/b.tmp", "via -> real"});
        // The count is taken before the deleter exists and compared once its scope has closed, so
        // any folder it still holds shows up as one extra descriptor.
        const std::size_t descriptors = openDescriptors();
        {
            FileDeleter deleter;
            // tree.path("") is used and the step's bytes are appended as they are, so the doubled
            // slash and the embedded NUL reach deleteFile unchanged.
            for (const Step& step : c.steps)
                EXPECT_EQ(deleter.deleteFile(tree.path("").append(step.path)).ok(), step.deleted)
                    << c.what << ": " << step.path;
        }
        EXPECT_EQ(openDescriptors(), descriptors) << c.what << ": the held folder stays open";
        for (const auto& name : c.gone)
            EXPECT_FALSE(present(tree.path(name))) << c.what << ": " << name;
        for (const auto& name : c.kept)
            EXPECT_TRUE(present(tree.path(name))) << c.what << ": " << name;
    }
}

// The held folder is the one that was checked: swapping its path for a link between two
// files never lets the next delete reach the link's target.
TEST(FileDeleter, AFolderSwappedForALinkBetweenTwoFilesLeadsNowhereElse) {
    TempTree tree;
    tree.make({"real/a.tmp", "real/b.tmp", "elsewhere/b.tmp"});
    FileDeleter deleter;
    // After this delete the deleter holds the folder it opened for real.
    EXPECT_TRUE(deleter.deleteFile(tree.path("real/a.tmp")));
    // The checked folder moves to "moved", and a link named real now points at elsewhere.
    std::filesystem::rename(tree.path("real"), tree.path("moved"));
    std::filesystem::create_directory_symlink("elsewhere", tree.path("real"));
    // Whether it removes the moved folder's file or nothing, the link's target stays.
    static_cast<void>(deleter.deleteFile(tree.path("real/b.tmp")));
    EXPECT_TRUE(present(tree.path("elsewhere/b.tmp")));
    // A fresh deleter holds no folder, so it resolves real afresh, meets the link and must refuse.
    EXPECT_FALSE(FileDeleter().deleteFile(tree.path("real/b.tmp")));
    EXPECT_TRUE(present(tree.path("elsewhere/b.tmp")));
}

// A scratch home whose trash is $XDG_DATA_HOME/Trash under the tree.
class MoveToTrash : public ::testing::Test {
protected:
    std::string trashPath(const std::string& relative) const {
        return m_tree.path("data/Trash/" + relative);
    }
    // The info file of a trashed entry is its name in files/ with ".trashinfo" added.
    std::string infoOf(const std::string& entry) const {
        return contentOf(trashPath("info/" + entry + ".trashinfo"));
    }
    // A missing info folder counts as empty, because a refused move may never create it.
    bool infoFolderEmpty() const {
        const std::string info = trashPath("info");
        return !present(info) || std::filesystem::is_empty(info);
    }

    // The members are built in this order, so the tree exists before the variables point into it.
    // They are destroyed in reverse, so both variables are restored before the tree goes.
    TempTree m_tree;
    ScopedEnv m_home{"HOME", m_tree.path("home")};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", m_tree.path("data")};
};

TEST_F(MoveToTrash, FileLandsInFilesWithItsPathAndLocalDeletionDate) {
    m_tree.makeFile("work/a.tmp", "payload");
    // The two times bracket the move. The recorded date is local time to the second, and std::time
    // truncates to the second too, so before <= recorded <= after.
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(moveToTrash(m_tree.path("work/a.tmp")));
    const std::time_t after = std::time(nullptr);

    EXPECT_FALSE(present(m_tree.path("work/a.tmp")));
    EXPECT_EQ(contentOf(trashPath("files/a.tmp")), "payload");
    // The expected info file is exactly three lines: the group header, Path and DeletionDate.
    const auto info = lines(infoOf("a.tmp"));
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], "[Trash Info]");
    EXPECT_EQ(info[1], "Path=" + m_tree.path("work/a.tmp"));
    // If there is no '=', npos + 1 wraps to 0 and the whole line is taken; the starts_with check
    // below then fails.
    const std::string date = info[2].substr(info[2].find('=') + 1);
    ASSERT_TRUE(info[2].starts_with("DeletionDate=") &&
                std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
        << info[2];
    std::tm local{};
    ::strptime(date.c_str(), "%Y-%m-%dT%H:%M:%S", &local);
    // A tm_isdst of -1 lets mktime work out daylight saving from the date itself, so a local date
    // converts back to the std::time value it came from.
    local.tm_isdst = -1;
    const std::time_t recorded = std::mktime(&local);
    EXPECT_GE(recorded, before);
    EXPECT_LE(recorded, after);
}

TEST_F(MoveToTrash, TakenNamesAreNeverOverwritten) {
    m_tree.makeFile("one/a.tmp", "first");
    m_tree.makeFile("two/a.tmp", "second");
    m_tree.makeFile("three/a.tmp", "third");
    // files/b.tmp already exists but has no info file. The name still counts as taken, so the new
    // b.tmp must land at b.tmp.2.
    m_tree.makeFile("data/Trash/files/b.tmp", "orphan"); // an item whose info file is lost
    m_tree.makeFile("work/b.tmp", "new");
    for (const char* path : {"one/a.tmp", "two/a.tmp", "three/a.tmp", "work/b.tmp"})
        ASSERT_TRUE(moveToTrash(m_tree.path(path))) << path;

    EXPECT_EQ(contentOf(trashPath("files/a.tmp")), "first");
    // The second a.tmp gets the suffix .2 and the third gets .3; "first" keeps the plain name.
    EXPECT_EQ(contentOf(trashPath("files/a.tmp.2")), "second");
    EXPECT_EQ(contentOf(trashPath("files/a.tmp.3")), "third");
    EXPECT_EQ(lines(infoOf("a.tmp.2")).at(1), "Path=" + m_tree.path("two/a.tmp"));
    EXPECT_EQ(contentOf(trashPath("files/b.tmp")), "orphan");
    EXPECT_EQ(contentOf(trashPath("files/b.tmp.2")), "new");
    // The orphan is left as it was and gets no info file.
    EXPECT_FALSE(present(trashPath("info/b.tmp.trashinfo")));
}

TEST_F(MoveToTrash, MissingDataFoldersAreCreatedPrivateAndNothingLandsInTheCurrentFolder) {
    struct Case {
        std::optional<std::string> dataHome; // relative to the tree; nullopt: unset
        std::string trash;
        std::vector<std::string> created;
    };
    // With XDG_DATA_HOME unset, the trash sits under $HOME/.local/share; with it set to a folder
    // that doesn't exist yet, the trash is under that folder. Either way every missing folder on
    // the way must be created.
    const Case cases[] = {
        {std::nullopt, "home/.local/share/Trash", {"home/.local", "home/.local/share"}},
        {"new/data", "new/data/Trash", {"new", "new/data"}},
    };
    for (const Case& c : cases) {
        TempTree scratch;
        scratch.make({"home/", "cwd/", "a.tmp"});
        const ScopedEnv home("HOME", scratch.path("home"));
        const ScopedEnv dataHome(
            "XDG_DATA_HOME", c.dataHome ? std::optional(scratch.path(*c.dataHome)) : std::nullopt);
        // The current folder is set to an empty folder, so a trash that wrongly resolved relative
        // to it would leave something there.
        const ScopedCwd cwd(scratch.path("cwd"));
        ASSERT_TRUE(moveToTrash(scratch.path("a.tmp"))) << c.trash;
        EXPECT_TRUE(present(scratch.path(c.trash + "/files/a.tmp"))) << c.trash;
        EXPECT_TRUE(present(scratch.path(c.trash + "/info/a.tmp.trashinfo"))) << c.trash;
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path("cwd"))) << c.trash;
        auto folders = c.created;
        // "" adds the Trash folder itself next to its files and info folders.
        for (const char* sub : {"", "/files", "/info"}) folders.push_back(c.trash + sub);
        for (const auto& folder : folders) {
            struct stat st {};
            ASSERT_EQ(::lstat(scratch.path(folder).c_str(), &st), 0) << folder;
            // The 07777 mask keeps the setuid, setgid and sticky bits too, so the mode must be
            // exactly 0700.
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
        }
    }
}

TEST_F(MoveToTrash, NamesKeepTheirBytesAndThePathIsPercentEncoded) {
    struct Case {
        std::string name;
        std::string encoded;
    };
    // Only the Path line is encoded. A space becomes %20, '%' becomes %25, and each byte from 0x80
    // up becomes %XX with upper-case digits; letters and '.' stay as they are.
    const Case cases[] = {
        {"bad\xff\xfe.tmp", "bad%FF%FE.tmp"},
        {"a b%c.tmp", "a%20b%25c.tmp"},
        {"\xc3\xa9t\xc3\xa9.tmp", "%C3%A9t%C3%A9.tmp"},
    };
    for (const Case& c : cases) {
        // Each case writes its own name as the file content, which also shows which file landed
        // where.
        m_tree.makeFile("work/" + c.name, c.name);
        ASSERT_TRUE(moveToTrash(m_tree.path("work/" + c.name))) << c.encoded;
        EXPECT_EQ(contentOf(trashPath("files/" + c.name)), c.name) << c.encoded;
        EXPECT_EQ(lines(infoOf(c.name)).at(1), "Path=" + m_tree.path("work/" + c.encoded));
    }
}

TEST_F(MoveToTrash, LinkIsTrashedAsALink) {
    m_tree.make({"target.txt", "link.tmp -> target.txt"});
    ASSERT_TRUE(moveToTrash(m_tree.path("link.tmp")));
    EXPECT_FALSE(present(m_tree.path("link.tmp")));
    // The target keeps the "x" a plain file gets from make, so the move did not follow the link.
    EXPECT_EQ(contentOf(m_tree.path("target.txt")), "x");
    // The trashed entry is still a link, and its target text is unchanged.
    EXPECT_EQ(std::filesystem::read_symlink(trashPath("files/link.tmp")), "target.txt");
}

TEST_F(MoveToTrash, RelativePathIsRecordedAbsolute) {
    m_tree.make({"work/a.tmp"});
    const ScopedCwd cwd(m_tree.path("work"));
    // The relative name is resolved against the current folder, and the Path line records the
    // absolute path.
    ASSERT_TRUE(moveToTrash("a.tmp"));
    EXPECT_EQ(lines(infoOf("a.tmp")).at(1), "Path=" + m_tree.path("work/a.tmp"));
}

TEST_F(MoveToTrash, RefusedPathsChangeNothingAndLeaveNoInfoFile) {
    // The info folder exists beforehand, so infoFolderEmpty really checks for a leftover
    // .trashinfo from a refused move.
    m_tree.make({"real/inner.tmp", "via -> real", "dir/", "data/Trash/info/"});
    // clang-format off
    const std::pair<std::string, int> cases[] = {
        {m_tree.path("via/inner.tmp"), ENOTDIR}, {m_tree.path("missing.tmp"), ENOENT},
        {m_tree.path("dir"), EISDIR},          {m_tree.path("real/./inner.tmp"), EINVAL},
        {std::string(), EINVAL},
    };
    // clang-format on
    for (const auto& [path, error] : cases) {
        // All cases share one tree, so each refused path must leave everything as it was for the
        // next case.
        const Status status = moveToTrash(path);
        ASSERT_FALSE(status) << path;
        EXPECT_EQ(linkReason(status.error().code), error) << path;
        EXPECT_TRUE(present(m_tree.path("real/inner.tmp"))) << path;
        EXPECT_TRUE(present(m_tree.path("dir"))) << path;
        EXPECT_TRUE(infoFolderEmpty()) << path;
    }
}

// An immutable file can't be renamed into the trash: the failed move's own reason comes
// back, and its info file is gone again.
TEST_F(MoveToTrash, AMoveTheSystemRefusesReturnsTheSystemsReason) {
    m_tree.make({"work/stuck.tmp", "data/Trash/info/", "data/Trash/files/"});
    const std::string path = m_tree.path("work/stuck.tmp");
    const auto setImmutable = [&](bool on) {
        // A read-only descriptor is enough for both flag ioctls. O_NONBLOCK keeps the open from
        // waiting.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int flags = 0;
        // done stays false once any step fails, and the ioctls are skipped if open failed. Setting
        // the flag needs filesystem support and privilege, so the test is skipped when it can't be
        // set.
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return done;
    };
    if (!setImmutable(true)) GTEST_SKIP() << "no immutable files here";
    const Status status = moveToTrash(path);
    // The flag is cleared before any ASSERT can return early, so the tree can still remove the
    // file afterwards.
    setImmutable(false);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, EPERM);
    EXPECT_TRUE(present(path));
    // The info file written before the move was attempted must be gone again.
    EXPECT_TRUE(infoFolderEmpty());
}

} // namespace
} // namespace pellmora::platform
