// pellmora-scan against the window's search: the same paths, in the same order, with the
// same duplicates; then Delete all and the exit status.
#include "scan/scan.h"

#include "lang/language.h"
#include "scan/console_host.h"

#include "core/fake_search_host.h"
#include "core/in_language.h"
#include "core/test_tree.h"
#include "posix/as_user.h"
#include "search/builtin_masks.h"
#include "search/walk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace pellmora::scan {
namespace {

using test::FakeSearchHost;
using test::TempTree;

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

// Runs the scan with its output in memory.
RunResult runCaptured(const ScanOptions& options) {
    char* outData = nullptr;
    char* errData = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* out = ::open_memstream(&outData, &outSize);
    std::FILE* err = ::open_memstream(&errData, &errSize);
    const int code = runScan(options, {out, err, false});
    std::fclose(out);
    std::fclose(err);
    RunResult result{code, std::string(outData, outSize), std::string(errData, errSize)};
    std::free(outData);
    std::free(errData);
    return result;
}

// What the window's Search lists for these masks, as the recording host sees it.
std::vector<std::string> windowList(const std::string& folder, const std::string& masks,
                                    bool builtins) {
    FakeSearchHost host;
    host.maskText = masks;
    for (std::size_t i = 0; i < search::kBuiltinMasks.size(); ++i)
        host.builtins.emplace_back(std::string(search::kBuiltinMasks[i]),
                                   builtins && search::builtinMaskCheckedAtStart(i));
    search::WalkFolder(host, folder);
    return host.found;
}

std::string joined(const std::vector<std::string>& lines, char terminator) {
    std::string text;
    for (const auto& line : lines) text += line + terminator;
    return text;
}

ScanOptions optionsFor(std::vector<std::string> folders) {
    ScanOptions options;
    options.folders = std::move(folders);
    return options;
}

// The junk of every kind the walk treats specially, and names that are not UTF-8.
void makeMixedTree(const TempTree& tree) {
    tree.make({"a.tmp", "setup.$$$", "keep.txt", "x.log", "sub/b.bak", "sub/.d.old",
               ".hidden/c.tmp", "sub/deeper/e.~1~", "sub/deeper/Thumbs.db", "x.tmp/inner.chk"});
    tree.makeFile("caf\xE9-\xFF.TMP");
}

TEST(ScanRun, ListsWhatTheWindowsSearchListsForEachMaskSetting) {
    TempTree tree;
    makeMixedTree(tree);
    struct Case {
        std::string masks;
        bool builtins;
    };
    const Case cases[] = {{"*.tmp,*.~*", true}, {"*.log", false}, {"", true}, {"*.TXT, ,", false}};
    for (const Case& c : cases) {
        ScanOptions options = optionsFor({tree.root()});
        options.masks = c.masks;
        options.builtinMasks = c.builtins;
        const RunResult run = runCaptured(options);
        EXPECT_EQ(run.code, kDone) << c.masks;
        EXPECT_EQ(run.out, joined(windowList(tree.root(), c.masks, c.builtins), '\n')) << c.masks;
        EXPECT_EQ(run.err, "");
    }
    // With the start-up masks a .tmp file is listed twice and a .$$$ one three times.
    const std::string out = "\n" + runCaptured(optionsFor({tree.root()})).out;
    auto times = [&](const std::string& name) {
        const std::string line = "\n" + tree.path(name) + "\n";
        int count = 0;
        for (auto at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(times("a.tmp"), 2);
    EXPECT_EQ(times("setup.$$$"), 3);
    EXPECT_EQ(times("x.log"), 0);
}

TEST(ScanRun, NulTerminatedOutputKeepsEveryByteOfEveryName) {
    TempTree tree;
    tree.makeFile("line\nbreak.tmp");
    tree.makeFile("\x80\xFE.bak");
    ScanOptions options = optionsFor({tree.root()});
    options.nulTerminated = true;
    const RunResult run = runCaptured(options);
    EXPECT_EQ(run.out, joined(windowList(tree.root(), "*.tmp,*.~*", true), '\0'));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\0'), 3); // .tmp twice, .bak once
}

TEST(ScanRun, SeveralFoldersAreSearchedInTurnAndAMissingOneIsBadUsage) {
    TempTree first, second;
    first.make({"one.bak"});
    second.make({"two.old", "deeper/three.chk"});
    const RunResult run = runCaptured(optionsFor({second.root(), first.root() + "/."}));
    EXPECT_EQ(run.code, kDone);
    // A folder is named as the folder picker names it once there: resolved.
    auto expected = windowList(second.root(), "*.tmp,*.~*", true);
    for (const auto& path : windowList(first.root(), "*.tmp,*.~*", true)) expected.push_back(path);
    EXPECT_EQ(run.out, joined(expected, '\n'));

    const RunResult missing = runCaptured(optionsFor({first.root(), first.path("gone")}));
    EXPECT_EQ(missing.code, kBadUsage);
    EXPECT_EQ(missing.out, ""); // nothing is searched
    EXPECT_NE(missing.err.find(first.path("gone")), std::string::npos);
    EXPECT_EQ(runCaptured(optionsFor({first.path("one.bak")})).code, kBadUsage); // not a folder
}

// HOME and the trash under the test's own folder, for the removal pass's trash attempts.
class ScanDelete : public ::testing::Test {
protected:
    void SetUp() override {
        m_home.make({"home/"});
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", m_home.path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.path("home/.local/share").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    TempTree m_home;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(ScanDelete, EveryListedFileGoesAndEachStatusTextIsPrinted) {
    TempTree tree;
    tree.make({"a.tmp", "sub/b.bak", "keep.txt"});
    ScanOptions options = optionsFor({tree.root()});
    options.deleteFiles = true;
    const RunResult run = runCaptured(options);
    // The second listing of a.tmp meets a file already gone: reported, but not a failure.
    EXPECT_EQ(run.code, kDone);
    const std::string a = tree.path("a.tmp"), b = tree.path("sub/b.bak");
    EXPECT_EQ(run.out,
              joined({a, a, b, "Del" + a + "OK", "Del" + a + "Defeated", "Del" + b + "OK"}, '\n'));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(tree.path("keep.txt")));
}

// The command line's hosts keep each listed file's identity for its removal pass: a file
// saved over a listed one between the two stays, stays listed, and reads "Defeated".
TEST_F(ScanDelete, AFileSavedOverAListedOneBeforeTheDeleteStays) {
    TempTree tree;
    tree.make({"a.tmp", "sub/b.tmp"});
    PathList found;
    ProgressLine progress(stderr, false);
    char* outData = nullptr;
    std::size_t outSize = 0;
    std::FILE* out = ::open_memstream(&outData, &outSize);
    ConsoleSearchHost searching("*.tmp", false, {out, '\n'}, progress, &found);
    ASSERT_TRUE(search::WalkFolder(searching, tree.root()));
    tree.makeFile("a.new", "new");
    std::filesystem::rename(tree.path("a.new"), tree.path("a.tmp"));
    ConsoleRemovalHost removing(found, {out, '\n'}, progress);
    {
        const test::InLanguage english;
        removal::RemoveFiles(removing, removal::RemovalMode::All);
    }
    std::fclose(out);
    const std::string printed(outData, outSize);
    std::free(outData);

    const std::string a = tree.path("a.tmp"), b = tree.path("sub/b.tmp");
    EXPECT_EQ(printed, joined({a, b, "Del" + a + "Defeated", "Del" + b + "OK"}, '\n'));
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(0), a);
    // Not in the trash either: the trash was never tried.
    EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"));
}

// Sets what path names itself (a link too) to have been modified `age` seconds ago.
void makeAged(const std::string& path, long age) {
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// --older-than lists, and with --delete removes, only files modified longer ago; a link by
// its own time, whatever its target's.
TEST_F(ScanDelete, OlderThanListsAndDeletesOnlyOlderFiles) {
    const struct {
        std::string duration;
        bool remove;
        std::vector<std::string> listed; // in the walk's order
    } cases[] = {
        {"7d", false, {"old.tmp", "sub/old-link.tmp"}},
        {"7d", true, {"old.tmp", "sub/old-link.tmp"}},
        {"1h", false, {"day.tmp", "old.tmp", "sub/old-link.tmp"}},
        {"11d", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration + (c.remove ? " --delete" : ""));
        TempTree tree;
        tree.make({"sub/"});
        tree.makeFile("new.tmp");
        std::filesystem::create_symlink(tree.path("new.tmp"), tree.path("sub/old-link.tmp"));
        std::filesystem::create_symlink(tree.path("sub/old-link.tmp"),
                                        tree.path("sub/new-link.tmp"));
        tree.makeFile("old.tmp");
        tree.makeFile("day.tmp");
        makeAged(tree.path("old.tmp"), 10 * 86400);
        makeAged(tree.path("day.tmp"), 86400);
        makeAged(tree.path("sub/old-link.tmp"), 10 * 86400);
        ScanOptions options = optionsFor({tree.root()});
        options.masks = "*.tmp";
        options.builtinMasks = false;
        const auto parsed =
            parseArguments(std::vector<std::string_view>{"--older-than", c.duration});
        ASSERT_TRUE(parsed.options);
        options.olderThan = parsed.options->olderThan;
        options.deleteFiles = c.remove;
        const RunResult run = runCaptured(options);
        EXPECT_EQ(run.code, kDone);

        std::vector<std::string> lines;
        for (std::size_t start = 0; start < run.out.size();) {
            const std::size_t end = run.out.find('\n', start);
            const std::string line = run.out.substr(start, end - start);
            if (!line.starts_with("Del")) lines.push_back(line.substr(tree.root().size() + 1));
            start = end + 1;
        }
        std::vector<std::string> expected = c.listed;
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, expected);
        for (const char* path :
             {"new.tmp", "day.tmp", "old.tmp", "sub/old-link.tmp", "sub/new-link.tmp"}) {
            const bool listed = std::find(expected.begin(), expected.end(), path) != expected.end();
            EXPECT_EQ(std::filesystem::is_symlink(tree.path(path)) ||
                          std::filesystem::exists(tree.path(path)),
                      !(listed && c.remove))
                << path;
        }
    }
}

// --exclude and --exclude-from leave out what their patterns match, by name or by whole
// path; with --delete what is left out stays.
TEST_F(ScanDelete, ExcludedEntriesAreNeitherListedNorDeleted) {
    const struct {
        std::vector<std::string> excludes; // "ROOT" stands for the tree's root
        std::string fromFile;              // the --exclude-from file's text, if any
        std::vector<std::string> listed;
    } cases[] = {
        {{}, {}, {"a.tmp", "cache/b.tmp", "keep/c.tmp", "keep/cache/d.tmp", "keep/e.part.tmp"}},
        {{"cache"}, {}, {"a.tmp", "keep/c.tmp", "keep/e.part.tmp"}},
        {{"*.part.*", "a.tmp"}, {}, {"cache/b.tmp", "keep/c.tmp", "keep/cache/d.tmp"}},
        {{"ROOT/keep/*"}, {}, {"a.tmp", "cache/b.tmp"}},
        {{"ROOT/*.tmp"}, {}, {"cache/b.tmp", "keep/c.tmp", "keep/cache/d.tmp", "keep/e.part.tmp"}},
        {{"[ck]*"}, {}, {"a.tmp"}},
        {{},
         "# comments and empty lines are skipped\n\ncache\r\n*.part.*\n",
         {"a.tmp", "keep/c.tmp"}},
        {{"a.tmp"}, "keep\n", {"cache/b.tmp"}},
    };
    for (const auto& c : cases) {
        TempTree tree;
        SCOPED_TRACE(c.excludes.empty() ? c.fromFile : c.excludes.front());
        tree.make({"a.tmp", "cache/b.tmp", "keep/c.tmp", "keep/cache/d.tmp", "keep/e.part.tmp"});
        for (const bool remove : {false, true}) {
            ScanOptions options = optionsFor({tree.path("")});
            options.masks = "*.tmp";
            options.builtinMasks = false;
            options.deleteFiles = remove;
            for (std::string pattern : c.excludes) {
                if (pattern.starts_with("ROOT")) pattern.replace(0, 4, tree.root());
                options.excludes.push_back(pattern);
            }
            TempTree lists;
            if (!c.fromFile.empty()) {
                lists.makeFile("exclude.list", c.fromFile);
                options.excludeFiles.push_back(lists.path("exclude.list"));
            }
            const RunResult run = runCaptured(options);
            EXPECT_EQ(run.code, kDone) << run.err;
            std::vector<std::string> listed;
            for (const std::string& line : c.listed) listed.push_back(tree.path(line));
            std::vector<std::string> lines;
            for (std::size_t start = 0; start < run.out.size();) {
                const std::size_t end = run.out.find('\n', start);
                const std::string line = run.out.substr(start, end - start);
                if (!line.starts_with("Del")) lines.push_back(line);
                start = end + 1;
            }
            std::sort(lines.begin(), lines.end());
            EXPECT_EQ(lines, listed) << (remove ? "--delete" : "");
            if (remove) {
                for (const char* path : {"a.tmp", "cache/b.tmp", "keep/c.tmp", "keep/cache/d.tmp",
                                         "keep/e.part.tmp"}) {
                    const bool gone =
                        std::find(listed.begin(), listed.end(), tree.path(path)) != listed.end();
                    EXPECT_NE(std::filesystem::exists(tree.path(path)), gone) << path;
                }
            }
        }
    }
}

// --summary's last line: each file once however many masks matched it, its size; with
// --delete the space the deleted files held.
TEST_F(ScanDelete, SummaryCountsEachFileOnceAndWhatDeletingFreed) {
    const struct {
        bool remove;
        bool nul;
        std::optional<std::int64_t> olderThan;
        bool counted; // the files are counted, not left out by their age
    } cases[] = {
        {false, false, std::nullopt, true},
        {true, false, std::nullopt, true},
        {true, true, std::nullopt, true},
        {true, false, 86400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remove ? "--delete " : "") + (c.nul ? "-0 " : "") +
                     (c.olderThan ? "--older-than 1d" : ""));
        TempTree tree;
        tree.makeFile("a.tmp", std::string(5000, 'a'));
        tree.makeFile("sub/x.tmp", "0123456789"); // matched by both masks
        tree.makeFile("keep.txt", std::string(300, 'k'));
        std::uint64_t held = 0;
        for (const char* path : {"a.tmp", "sub/x.tmp"}) {
            struct stat st {};
            ASSERT_EQ(::lstat(tree.path(path).c_str(), &st), 0);
            held += static_cast<std::uint64_t>(st.st_blocks) * 512;
        }
        ScanOptions options = optionsFor({tree.root()});
        options.masks = "*.tmp,x.*";
        options.builtinMasks = false;
        options.summary = true;
        options.deleteFiles = c.remove;
        options.nulTerminated = c.nul;
        options.olderThan = c.olderThan;
        const RunResult run = runCaptured(options);
        EXPECT_EQ(run.code, kDone);
        const char end = c.nul ? '\0' : '\n';
        std::string expected = c.counted ? "Listed 2 files, 5010 bytes" : "Listed 0 files, 0 bytes";
        if (c.remove) expected += "; freed " + std::to_string(c.counted ? held : 0) + " bytes";
        expected += end;
        ASSERT_GE(run.out.size(), expected.size());
        EXPECT_EQ(run.out.substr(run.out.size() - expected.size()), expected);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), end),
                  (c.counted ? 3 : 0) * (c.remove ? 2 : 1) + 1)
            << "a path listed twice is still listed twice";
    }
}

// A pattern file that can't be read is bad usage: nothing is listed or deleted.
TEST_F(ScanDelete, AnUnreadableExcludeFileIsBadUsageAndNothingGoes) {
    TempTree tree;
    tree.make({"a.tmp"});
    ScanOptions options = optionsFor({tree.root()});
    options.deleteFiles = true;
    options.excludeFiles = {tree.path("missing.list")};
    const RunResult run = runCaptured(options);
    EXPECT_EQ(run.code, kBadUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "pellmora-scan: " + tree.path("missing.list") + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(std::filesystem::exists(tree.path("a.tmp")));
}

// --manifest: one JSON object a line per removal, the file made whole beside its place and
// renamed over it; whatever had the name before (a link included) is replaced, never
// written through.
TEST_F(ScanDelete, ManifestRecordsEachRemovalAndReplacesWhatHadItsName) {
    const struct {
        const char* what;
        std::function<void(const TempTree&)> before; // puts something at the manifest's name
    } cases[] = {
        {"nothing at the name", [](const TempTree&) {}},
        {"an older manifest", [](const TempTree& t) { t.makeFile("records/m.jsonl", "old\n"); }},
        {"a link to a file elsewhere",
         [](const TempTree& t) {
             std::filesystem::create_symlink("../victim.txt", t.path("records/m.jsonl"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.make({"junk/a.tmp", "junk/sub/b.tmp", "records/"});
        tree.makeFile("victim.txt", "victim");
        c.before(tree);
        ScanOptions options = optionsFor({tree.path("junk")});
        options.masks = "*.tmp";
        options.builtinMasks = false;
        options.deleteFiles = true;
        options.manifest = tree.path("records/m.jsonl");
        const RunResult run = runCaptured(options);
        EXPECT_EQ(run.code, kDone) << run.err;

        const std::string manifest = tree.path("records/m.jsonl");
        EXPECT_FALSE(std::filesystem::is_symlink(manifest));
        std::ifstream in(manifest, std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(written, "{\"path\":\"" + tree.path("junk/a.tmp") +
                               "\",\"outcome\":\"deleted\"}\n{\"path\":\"" +
                               tree.path("junk/sub/b.tmp") + "\",\"outcome\":\"deleted\"}\n");
        std::ifstream victim(tree.path("victim.txt"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "victim");
        // Only the manifest is left in its folder: no scratch file of the write.
        const auto entries =
            std::distance(std::filesystem::directory_iterator(tree.path("records")),
                          std::filesystem::directory_iterator());
        EXPECT_EQ(entries, 1);
    }
}

// A manifest that can't be made is bad usage before anything is searched or deleted.
TEST_F(ScanDelete, AManifestPlaceThatCannotBeWrittenIsBadUsageAndNothingGoes) {
    TempTree tree;
    tree.make({"junk/a.tmp", "open/"});
    std::filesystem::permissions(tree.path("open"), std::filesystem::perms::all);
    for (const std::string& place : {tree.path("missing/m.jsonl"), tree.path("open/m.jsonl")}) {
        SCOPED_TRACE(place);
        ScanOptions options = optionsFor({tree.path("junk")});
        options.deleteFiles = true;
        options.manifest = place;
        const RunResult run = runCaptured(options);
        EXPECT_EQ(run.code, kBadUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("pellmora-scan: " + place + ": ")) << run.err;
        EXPECT_TRUE(std::filesystem::exists(tree.path("junk/a.tmp")));
        EXPECT_TRUE(std::filesystem::is_empty(tree.path("open")));
    }
}

// A file neither unlink nor the trash can move: immutable for root, in a write-protected
// folder for anyone else. False where the file system can't make one.
bool makeUndeletable(const TempTree& tree, const std::string& relative, bool on) {
    const std::string path = tree.path(relative);
    if (::geteuid() != 0) {
        const auto folder = std::filesystem::path(path).parent_path();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                     on ? std::filesystem::perm_options::remove
                                        : std::filesystem::perm_options::add);
        return true;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

TEST_F(ScanDelete, AFileThatStaysMakesTheExitStatusOne) {
    TempTree tree;
    tree.make({"locked/stuck.bak", "free.old"});
    if (!makeUndeletable(tree, "locked/stuck.bak", true)) GTEST_SKIP() << "no immutable files here";
    ScanOptions options = optionsFor({tree.root()});
    options.deleteFiles = true;
    const RunResult run = runCaptured(options);
    makeUndeletable(tree, "locked/stuck.bak", false);
    EXPECT_EQ(run.code, kNotAllRemoved);
    EXPECT_NE(run.out.find("Del" + tree.path("locked/stuck.bak") + "Defeated\n"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(tree.path("locked/stuck.bak")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("free.old")));
}

// As an ordinary user, a file in another user's folder that lets it be listed but not
// entered: its delete and its trash fail, and even asking whether it is still there is
// refused. It stays, and the exit status says so.
// With --verbose each failed step says why on standard error; without it, nothing does.
TEST_F(ScanDelete, AFileInAnotherUsersUnenterableFolderStaysAndTheExitStatusIsOne) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
    TempTree tree;
    tree.make({"theirs/stuck.bak"});
    namespace fs = std::filesystem;
    fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::permissions(tree.path("theirs"),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    const std::string stuck = tree.path("theirs/stuck.bak");
    const std::string denied = std::strerror(EACCES);
    for (const bool verbose : {false, true}) {
        const std::string reasons =
            verbose
                ? "pellmora-scan: cannot delete '" + stuck + "': " + denied + "\n" +
                      "pellmora-scan: cannot move to the trash '" + stuck + "': " + denied + "\n"
                : "";
        const int status = test::exitStatusAsUser(test::kNobody, [&] {
            ScanOptions options = optionsFor({tree.root()});
            options.deleteFiles = true;
            options.verbose = verbose;
            const RunResult run = runCaptured(options);
            const bool defeated = run.out.find("Del" + stuck + "Defeated\n") != std::string::npos;
            if (!defeated) return 98;
            if (run.err != reasons) {
                std::fprintf(stderr, "standard error: %s\n", run.err.c_str());
                return 97;
            }
            return run.code;
        });
        EXPECT_EQ(status, kNotAllRemoved) << "verbose " << verbose;
        EXPECT_TRUE(fs::exists(stuck));
    }
}

// A folder that can't be read is named on standard error as find names it; everything
// else is still listed, and the exit status is 1.
TEST(ScanRun, AnUnreadableFolderIsNamedWithItsReasonAndMakesTheExitStatusOne) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
    TempTree tree;
    tree.make({"a.tmp", "locked/b.tmp", "open/c.tmp"});
    namespace fs = std::filesystem;
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    for (const char* name : {"", "open"}) fs::permissions(tree.path(name), open);
    fs::permissions(tree.path("locked"), fs::perms::none);
    const std::string expectedErr =
        "pellmora-scan: cannot read '" + tree.path("locked") + "': " + std::strerror(EACCES) + "\n";
    const std::string expectedOut = joined(
        {tree.path("a.tmp"), tree.path("a.tmp"), tree.path("open/c.tmp"), tree.path("open/c.tmp")},
        '\n');
    const int status = test::exitStatusAsUser(test::kNobody, [&] {
        const RunResult run = runCaptured(optionsFor({tree.root()}));
        if (run.out != expectedOut) return 98;
        if (run.err != expectedErr) {
            std::fprintf(stderr, "standard error: %s\n", run.err.c_str());
            return 97;
        }
        return run.code;
    });
    fs::permissions(tree.path("locked"), open);
    EXPECT_EQ(status, kNotAllRemoved);
}

} // namespace
} // namespace pellmora::scan
