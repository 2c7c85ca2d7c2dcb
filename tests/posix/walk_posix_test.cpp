// The walk on Linux: symbolic links, names that are not UTF-8, folder permissions and
// pseudo file systems.
#include "search/walk.h"

#include "core/fake_search_host.h"
#include "core/test_tree.h"
#include "posix/as_user.h"
#include "posix/in_child.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::search {
namespace {

using test::FakeSearchHost;
using test::TempTree;

// Where the walk learns an entry's type: from the folder's listing, or, on a file system
// whose listings carry no types (ext2 without its filetype feature, some network and FUSE
// file systems), by asking for each entry, which must ask about a link, not its target.
enum class EntryTypes { Listed, AskedForEach };

class WalkLinks : public ::testing::TestWithParam<EntryTypes> {};

INSTANTIATE_TEST_SUITE_P(WalkFolder, WalkLinks,
                         ::testing::Values(EntryTypes::Listed, EntryTypes::AskedForEach),
                         [](const auto& instance) {
                             return instance.param == EntryTypes::Listed ? "Listed"
                                                                         : "AskedForEach";
                         });

TEST_P(WalkLinks, LinksAreNeverFollowedAndAMatchingLinkIsListedLikeAFile) {
    TempTree tree;
    tree.make({"sub/one.tmp", "loop -> .", "linked -> sub", "dangling.tmp -> nowhere",
               "file.tmp -> sub/one.tmp", "folder.tmp -> sub"});
    const auto walk = [&] {
        FakeSearchHost host;
        host.maskText = "*.tmp";
        ASSERT_TRUE(WalkFolder(host, tree.root()));
        std::vector<std::string> found = host.found;
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found,
                  (std::vector<std::string>{tree.path("dangling.tmp"), tree.path("file.tmp"),
                                            tree.path("folder.tmp"), tree.path("sub/one.tmp")}));
        const auto statuses = host.statuses();
        for (const char* never : {"loop", "linked"})
            EXPECT_EQ(std::find(statuses.begin(), statuses.end(), tree.path(never)), statuses.end())
                << never;
        EXPECT_TRUE(host.folderErrors.empty());
    };
    if (GetParam() == EntryTypes::Listed) return walk();
    const TempTree image;
    const std::string outcome = test::runInChild(
        [&] { return test::mountWithoutEntryTypes(tree.root(), image.path("untyped.img")); }, walk);
    if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "");
}

TEST(WalkFolder, NonUtf8NamesAreFoundAsTheirExactBytes) {
    TempTree tree;
    const std::string name = "caf\xE9-\xFF.tmp";
    tree.makeFile(name);
    FakeSearchHost host;
    host.maskText = "*.TMP";
    WalkFolder(host, tree.root());
    EXPECT_EQ(host.found, (std::vector<std::string>{tree.root() + "/" + name}));
}

// How a walk run as another user ended.
enum class WalkAs { Done, CantBecomeNobody, FolderNotEntered, Failed };

// Walks folder for "*.tmp" in a child process as the user nobody (or as the tests' own
// user where that is not root), so folder permissions bind even when the tests run as
// root; the paths found come back through a pipe.
WalkAs walkAsNobody(const std::string& folder, std::vector<std::string>& found) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return WalkAs::Failed;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(2);
        FakeSearchHost host;
        host.maskText = "*.tmp";
        if (!WalkFolder(host, folder)) ::_exit(3);
        for (const std::string& path : host.found) {
            const std::string line = path + '\0';
            if (::write(pipeEnds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return WalkAs::Failed;
    switch (WEXITSTATUS(status)) {
    case 0: break;
    case 2: return WalkAs::CantBecomeNobody;
    case 3: return WalkAs::FolderNotEntered;
    default: return WalkAs::Failed;
    }
    for (std::size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos;
         start = end + 1)
        found.push_back(output.substr(start, end - start));
    return WalkAs::Done;
}

// The unreadable folder is the first the listing gives, so a walk that gave up on it
// would miss every sibling after it.
TEST(WalkFolder, UnreadableFolderIsSkippedWithEverythingBelowIt) {
    namespace fs = std::filesystem;
    TempTree tree;
    tree.make({"a/x.tmp", "a/deep/x.tmp", "b/x.tmp", "b/deep/x.tmp", "c/x.tmp", "c/deep/x.tmp"});
    std::vector<std::string> folders; // in the order the walk meets them
    for (const auto& entry : fs::directory_iterator(tree.root()))
        folders.push_back(entry.path().filename());
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(tree.root(), open);
    for (const auto& name : folders) {
        fs::permissions(tree.path(name), open);
        fs::permissions(tree.path(name + "/deep"), open);
    }
    fs::permissions(tree.path(folders.front()), fs::perms::none);
    std::vector<std::string> found;
    const WalkAs walk = walkAsNobody(tree.root(), found);
    fs::permissions(tree.path(folders.front()), open);
    if (walk == WalkAs::CantBecomeNobody) GTEST_SKIP() << "root can't become the user nobody here";
    ASSERT_NE(walk, WalkAs::FolderNotEntered) << "nobody can't reach " << tree.root();
    ASSERT_EQ(walk, WalkAs::Done);
    std::vector<std::string> expected;
    for (std::size_t i = 1; i < folders.size(); ++i) {
        expected.push_back(tree.path(folders[i] + "/x.tmp"));
        expected.push_back(tree.path(folders[i] + "/deep/x.tmp"));
    }
    EXPECT_EQ(found, expected);

    // The folder left out is the one error of the walk, with the system's reason.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {tree.path(folders.front()), std::strerror(EACCES)}};
    fs::permissions(tree.path(folders.front()), fs::perms::none);
    const int reported = test::exitStatusAsUser(test::kNobody, [&] {
        FakeSearchHost host;
        WalkFolder(host, tree.root());
        return host.folderErrors == errors ? 0 : 1;
    });
    fs::permissions(tree.path(folders.front()), open);
    EXPECT_EQ(reported, 0);
}

// A folder never entered on purpose is no error of the system: nothing is reported.
TEST(WalkFolder, PseudoFileSystemsAreNeverEntered) {
    FakeSearchHost host;
    host.maskText = "*";
    EXPECT_FALSE(WalkFolder(host, "/proc"));
    EXPECT_FALSE(WalkFolder(host, "/sys"));
    EXPECT_TRUE(host.found.empty());
    EXPECT_TRUE(host.folderErrors.empty());
}

// What the walk must list for "*.tmp": a folder's own matching files in listing order,
// then each non-hidden sub-folder's, read by full path with one handle at a time.
void listTmpFiles(const std::string& folder, std::vector<std::string>& out) {
    std::vector<std::pair<std::string, bool>> entries;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") entries.emplace_back(name, entry->d_type == DT_DIR);
        }
        ::closedir(dir);
    }
    for (const auto& [name, isFolder] : entries)
        if (!isFolder && name.ends_with(".tmp")) out.push_back(folder + "/" + name);
    for (const auto& [name, isFolder] : entries)
        if (isFolder && name[0] != '.') listTmpFiles(folder + "/" + name, out);
}

// Runs body in a child process whose open-file limit is `limit`; its exit status.
template <typename Body> int underFileLimit(rlim_t limit, Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit low { limit, limit };
        ::_exit(::setrlimit(RLIMIT_NOFILE, &low) == 0 ? body() : 99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes three sub-folders in folder, each but the one the listing returns first holding
// a file: that one, returned, carries a chain on. So in every folder of the chain the
// walk comes back from the deep end to open more sub-folders, whatever the order the
// file system lists names in.
std::string makeLevel(const std::string& folder) {
    for (const char* name : {"/a", "/d", "/z"}) std::filesystem::create_directory(folder + name);
    std::string first;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (first.empty() && name.size() == 1 && name != ".") first = name;
        }
        ::closedir(dir);
    }
    for (const char* name : {"a", "d", "z"})
        if (name != first)
            std::fclose(std::fopen((folder + "/" + name + "/side.tmp").c_str(), "w"));
    return folder + "/" + first;
}

// A folder chain far deeper than the process may hold handles.
TEST(WalkFolder, ATreeDeeperThanTheOpenFileLimitIsListedToTheBottom) {
    TempTree tree;
    std::string level = tree.root();
    for (int depth = 0; depth < 1500; ++depth) {
        std::fclose(std::fopen((level + "/f.tmp").c_str(), "w"));
        level = makeLevel(level);
    }
    std::vector<std::string> expected;
    listTmpFiles(tree.root(), expected);
    ASSERT_EQ(expected.size(), 3u * 1500);
    const int status = underFileLimit(64, [&] {
        FakeSearchHost host;
        host.maskText = "*.tmp";
        WalkFolder(host, tree.root());
        return host.found == expected ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// A folder whose handle the walk gave up is replaced while the walk is deeper down: the
// walk never lists what the new folder holds under the old one's name.
TEST(WalkFolder, AFolderReplacedWhileItsHandleWasGivenUpIsNotWalkedOn) {
    TempTree tree;
    std::vector<std::string> chain = {tree.root()};
    for (int depth = 0; depth < 12; ++depth) chain.push_back(makeLevel(chain.back()));
    std::fclose(std::fopen((chain.back() + "/bottom.tmp").c_str(), "w"));
    const std::string replaced = chain[3];
    const int status = underFileLimit(16, [&] {
        FakeSearchHost host;
        host.maskText = "*.tmp";
        host.onEvents = [&](FakeSearchHost& h) {
            if (h.found.empty() || !h.found.back().ends_with("bottom.tmp")) return;
            std::filesystem::rename(replaced, replaced + "-old");
            for (const char* name : {"/a/", "/d/", "/z/"}) {
                std::filesystem::create_directories(replaced + name);
                std::fclose(std::fopen((replaced + name + "decoy.tmp").c_str(), "w"));
            }
            h.found.push_back("(replaced)");
        };
        WalkFolder(host, tree.root());
        const auto decoy = [](const std::string& path) { return path.ends_with("decoy.tmp"); };
        return std::none_of(host.found.begin(), host.found.end(), decoy) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// How the walk opens a sub-folder: with openat2, where the kernel itself refuses a link
// and tells a mount crossing in the same call, or, where the kernel lacks it or a sandbox
// filters it, with openat, O_NOFOLLOW and the folder's device compared to its parent's.
enum class Openat2 { Used, Refused };

class WalkOpens : public ::testing::TestWithParam<Openat2> {};

INSTANTIATE_TEST_SUITE_P(WalkFolder, WalkOpens, ::testing::Values(Openat2::Used, Openat2::Refused),
                         [](const auto& instance) {
                             return instance.param == Openat2::Used ? "Openat2" : "NoOpenat2";
                         });

std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A file system mounted below the folder a walk starts at: Search walks into it, Search
// all never does, so each volume's files are listed once, under their own volume.
TEST_P(WalkOpens, SearchAllNeverWalksIntoAFileSystemMountedBelowItsRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    TempTree tree;
    tree.make({"top.tmp", "sub/mid.tmp", "sub/mnt/covered.tmp"});
    const auto setUp = [&]() -> std::string {
        std::string why = test::enterMountNamespace();
        if (why.empty()) why = test::mountTmpfs(tree.path("sub/mnt"));
        if (why.empty() && GetParam() == Openat2::Refused) why = test::refuseOpenat2();
        if (why.empty()) tree.make({"sub/mnt/other.tmp", "sub/mnt/deeper/deep.tmp"});
        return why;
    };
    const auto walk = [&] {
        FakeSearchHost searchAll;
        searchAll.maskText = "*.tmp";
        WalkVolumes(searchAll, {tree.root()});
        EXPECT_EQ(sorted(searchAll.found),
                  (std::vector<std::string>{tree.path("sub/mid.tmp"), tree.path("top.tmp")}));
        EXPECT_TRUE(searchAll.folderErrors.empty());

        FakeSearchHost search;
        search.maskText = "*.tmp";
        ASSERT_TRUE(WalkFolder(search, tree.root()));
        EXPECT_EQ(sorted(search.found),
                  (std::vector<std::string>{tree.path("sub/mid.tmp"),
                                            tree.path("sub/mnt/deeper/deep.tmp"),
                                            tree.path("sub/mnt/other.tmp"), tree.path("top.tmp")}));
    };
    const std::string outcome = test::runInChild(setUp, walk);
    if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "");
}

// A sub-folder swapped for a link between the folder's listing and its open (here while
// the window takes its input after the folder's own files were searched) is refused as a
// link: nothing the link leads to is listed under the walked folder's name.
TEST_P(WalkOpens, AFolderSwappedForALinkAfterTheListingIsNotEntered) {
    TempTree tree, outside;
    tree.make({"sub/own.tmp"});
    outside.make({"secret.tmp"});
    const auto walkWith = [&](std::size_t jobs, FakeSearchHost& host) {
        host.maskText = "*.tmp";
        host.onEvents = [&](FakeSearchHost&) {
            if (std::filesystem::exists(tree.path(".moved"))) return;
            std::filesystem::rename(tree.path("sub"), tree.path(".moved"));
            std::filesystem::create_directory_symlink(outside.root(), tree.path("sub"));
        };
        WalkOptions options;
        options.jobs = jobs;
        EXPECT_TRUE(WalkFolder(host, tree.root(), options));
        EXPECT_TRUE(std::filesystem::is_symlink(tree.path("sub")));
        std::filesystem::remove(tree.path("sub"));
        std::filesystem::rename(tree.path(".moved"), tree.path("sub"));
    };
    const auto walk = [&] {
        // Each folder read when the walk comes to it: the link is met and refused.
        FakeSearchHost host;
        walkWith(1, host);
        EXPECT_EQ(host.found, std::vector<std::string>{});
        ASSERT_EQ(host.folderErrors.size(), 1u);
        EXPECT_EQ(host.folderErrors[0].first, tree.path("sub"));
        // Read ahead, the folder may have been read before the swap: then it is listed
        // as it was. Never is the link's target.
        FakeSearchHost ahead;
        walkWith(8, ahead);
        const std::vector<std::string> asItWas{tree.path("sub/own.tmp")};
        EXPECT_TRUE(ahead.found.empty() ? ahead.folderErrors.size() == 1
                                        : ahead.found == asItWas && ahead.folderErrors.empty());
    };
    if (GetParam() == Openat2::Used) return walk();
    const std::string outcome = test::runInChild(test::refuseOpenat2, walk);
    if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
    EXPECT_EQ(outcome, "");
}

// Removes a tree whose paths pass the system's limit, through handles, at the end of a
// scope.
class LongTreeRemover {
public:
    explicit LongTreeRemover(std::string top) : m_top(std::move(top)) {}
    ~LongTreeRemover() {
        const int fd = ::open(m_top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) removeBelow(fd);
    }
    LongTreeRemover(const LongTreeRemover&) = delete;
    LongTreeRemover& operator=(const LongTreeRemover&) = delete;

private:
    // Takes fd; empties the folder it names.
    static void removeBelow(int fd) {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        std::vector<std::pair<std::string, bool>> entries;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") entries.emplace_back(name, entry->d_type == DT_DIR);
        }
        for (const auto& [name, isFolder] : entries) {
            if (isFolder) {
                const int sub = ::openat(::dirfd(dir), name.c_str(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) removeBelow(sub);
            }
            ::unlinkat(::dirfd(dir), name.c_str(), isFolder ? AT_REMOVEDIR : 0);
        }
        ::closedir(dir);
    }
    std::string m_top;
};

// The walk enters a folder whose path is PATH_MAX - 1 bytes long, the most the system
// takes with its closing NUL; one byte longer, a folder is passed over, and that is no
// error of the system's.
TEST(WalkFolder, AFolderPathAtTheSystemsLimitIsEnteredAndOneByteLongerIsNot) {
    TempTree tree;
    constexpr std::size_t kLongest = PATH_MAX - 1;
    // Folders of 200-byte names down to one whose sub-folders can end at the limit and one
    // byte past it with names of at most 255 bytes.
    std::string parent = tree.path("long");
    const LongTreeRemover remover(parent);
    std::filesystem::create_directory(parent);
    while (kLongest - parent.size() - 1 >= 255) {
        parent += "/" + std::string(200, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(parent));
    }
    const std::size_t atLimit = kLongest - parent.size() - 1;
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(parentFd, 0);
    for (const std::string& name : {std::string(atLimit, 'a'), std::string(atLimit + 1, 'b')}) {
        EXPECT_EQ(::mkdirat(parentFd, name.c_str(), 0700), 0) << name.size();
        const int folder = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int file = ::openat(folder, "x.tmp", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(file, 0) << name.size();
        ::close(file);
        ::close(folder);
    }
    ::close(parentFd);

    FakeSearchHost host;
    host.maskText = "*.tmp";
    ASSERT_TRUE(WalkFolder(host, tree.root()));
    const std::string entered = parent + "/" + std::string(atLimit, 'a');
    ASSERT_EQ(entered.size(), kLongest);
    EXPECT_EQ(host.found, (std::vector<std::string>{entered + "/x.tmp"}));
    EXPECT_TRUE(host.folderErrors.empty());
}

} // namespace
} // namespace pellmora::search
