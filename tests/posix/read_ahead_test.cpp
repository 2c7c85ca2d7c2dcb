// The walk with folders read ahead on worker threads gives exactly the sequence of the
// walk that reads each folder itself (jobs 1): every status text, found path, folder
// error and dispatch, in order, whatever the tree's shape; it never leaves the tree
// through a folder swapped for a link meanwhile; and a Stop ends it with every worker.
#include "search/walk.h"

#include "core/fake_search_host.h"
#include "core/test_tree.h"
#include "core/walk_log.h"
#include "platform/folder.h"
#include "posix/as_user.h"
#include "posix/in_child.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pellmora::search {
namespace {

using test::FakeSearchHost;
using test::TempTree;
using test::walkLog;
using Log = std::vector<std::string>;

void touch(const std::string& path) { std::fclose(std::fopen(path.c_str(), "w")); }

struct Shape {
    const char* name;
    std::function<void(const TempTree&)> make;
};

void deepChain(const TempTree& tree, int levels) {
    std::string folder = tree.root();
    for (int i = 0; i < levels; ++i) {
        touch(folder + "/f.tmp");
        std::filesystem::create_directory(folder + "/s");
        std::filesystem::create_directory(folder + "/e"); // an empty side folder
        folder += "/s";
    }
}

// Folders of every kind of content, several levels down.
void bushy(const std::string& folder, int depth) {
    for (int i = 0; i < 5; ++i) {
        const std::string sub = folder + "/b" + std::to_string(i);
        std::filesystem::create_directory(sub);
        touch(sub + "/x" + std::to_string(i) + ".tmp");
        touch(sub + "/keep.txt");
        if (depth > 0) bushy(sub, depth - 1);
    }
}

// The shapes only Linux gives: links of every kind, names with a newline or that are not
// UTF-8, and a tree deeper than the walk's handle budget (the shapes every platform has
// are in core/read_ahead_test.cpp).
// clang-format off
const Shape kShapes[] = {
    {"deep", [](const TempTree& t) { deepChain(t, 400); }},
    {"links of every kind", [](const TempTree& t) {
         t.make({"sub/one.tmp", "loop -> .", "up -> ..", "linked -> sub", "dangling.tmp -> nowhere",
                 "file.tmp -> sub/one.tmp", "folder.tmp -> sub", "abs -> /etc", "sub/back -> ..",
                 "after/two.tmp"});
     }},
    {"odd names", [](const TempTree& t) {
         t.makeFile("new\nline.tmp");
         t.makeFile("caf\xE9-\xFF.tmp");
         t.make({"dir\nwith newline/in.tmp", "\xC3\x28 bad/in.tmp", " lead/ x.tmp", "tail. /x.tmp"});
     }},
};
// clang-format on

class ReadAheadLinuxShapes : public ::testing::TestWithParam<Shape> {};

INSTANTIATE_TEST_SUITE_P(WalkFolder, ReadAheadLinuxShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& instance) {
                             std::string name = instance.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_P(ReadAheadLinuxShapes, EveryJobCountGivesTheSequenceOfTheWalkWithoutWorkers) {
    TempTree tree;
    GetParam().make(tree);
    const Log reference = walkLog(tree.root(), 1);
    for (std::size_t jobs : {2, 16}) {
        EXPECT_EQ(walkLog(tree.root(), jobs), reference) << jobs << " jobs";
        EXPECT_EQ(walkLog(tree.root(), 0), reference) << "jobs chosen";
    }
    // A Stop part-way, at the same hit, ends both at the same point.
    for (std::size_t stopAfter : {1, 7, 100})
        EXPECT_EQ(walkLog(tree.root(), 8, stopAfter), walkLog(tree.root(), 1, stopAfter))
            << "stopped at hit " << stopAfter;
}

// Folders the walk can't open or read (permissions bind: run as nobody), among readable
// ones, named with the same errors at the same points.
TEST(WalkFolder, ReadAheadNamesUnreadableFoldersWhereTheWalkWithoutWorkersDoes) {
    TempTree tree;
    tree.make({"a/x.tmp", "closed/no.tmp", "closed/in/no.tmp", "c/y.tmp", "listonly/z.tmp",
               "listonly/sub/w.tmp", "noread/v.tmp"});
    bushy(tree.path("c"), 2);
    ::chmod(tree.root().c_str(), 0755);
    for (const char* open : {"a", "c", "listonly/sub"}) ::chmod(tree.path(open).c_str(), 0755);
    ::chmod(tree.path("closed").c_str(), 0700);
    ::chmod(tree.path("listonly").c_str(), 0711); // entered, not listed
    ::chmod(tree.path("noread").c_str(), 0733);
    const int status = test::exitStatusAsUser(test::kNobody, [&] {
        const Log reference = walkLog(tree.root(), 1);
        const bool anyError = std::any_of(reference.begin(), reference.end(), [](const auto& s) {
            return s.starts_with("folderError ");
        });
        if (!anyError) return 2;
        return walkLog(tree.root(), 8) == reference ? 0 : 1;
    });
    if (status == -1) GTEST_SKIP() << "can't run as nobody here";
    EXPECT_EQ(status, 0) << "1: sequences differ; 2: nothing was unreadable";
}

// Records only a digest of the sequence, for trees too big to keep it.
class DigestHost final : public SearchHost {
public:
    std::size_t digest = 14695981039346656037u;
    std::size_t events = 0;

    std::string maskEditText() override { return "*"; }
    std::size_t builtinMaskCount() override { return 0; }
    std::string builtinMaskText(std::size_t) override { return {}; }
    bool builtinMaskChecked(std::size_t) override { return false; }
    bool stopRequested() override { return false; }
    void setStatus(std::string_view text) override { add('s', text); }
    void appendFound(std::string_view path) override { add('a', path); }
    void folderError(std::string_view path, std::string_view reason) override {
        add('e', path);
        add('r', reason);
    }
    void processPendingEvents() override { add('p', {}); }
    // When the walk waits for a worker depends on the disk: not part of the sequence.
    void whileWaiting() override {}

private:
    void add(char kind, std::string_view text) {
        ++events;
        digest = (digest ^ static_cast<unsigned char>(kind)) * 1099511628211u;
        for (const char c : text)
            digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
};

// These trees are not ours: another program may add or remove a file (Python writes its
// byte code under /usr) during the walks. A comparison counts only when the walks that read
// each folder themselves, before and after, agree.
TEST(WalkFolder, ReadAheadGivesTheSameSequenceOverThisMachinesUsrAndEtc) {
    for (const char* root : {"/usr", "/etc"}) {
        WalkOptions one, ahead;
        one.jobs = 1;
        ahead.jobs = 8;
        const auto walk = [&](const WalkOptions& options) {
            DigestHost host;
            WalkFolder(host, root, options);
            return std::pair{host.events, host.digest};
        };
        bool compared = false;
        for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
            const auto before = walk(one);
            const auto read = walk(ahead);
            if (walk(one) != before) continue; // the tree changed meanwhile
            compared = true;
            EXPECT_GT(before.first, 100u) << root;
            EXPECT_EQ(read.first, before.first) << root;
            EXPECT_EQ(read.second, before.second) << root;
        }
        EXPECT_TRUE(compared) << root << " kept changing under five walks";
    }
}

// Folders inside the tree are swapped for links to a folder outside it, and back, again
// and again while walks read ahead: no walk ever lists what lies outside.
TEST(WalkFolder, FoldersSwappedForLinksWhileReadAheadNeverLeadOutsideTheTree) {
    TempTree tree, outside;
    outside.make({"escaped.tmp", "deeper/escaped.tmp"});
    constexpr int kFolders = 40;
    for (int i = 0; i < kFolders; ++i)
        tree.make({"d" + std::to_string(i) + "/in.tmp", "d" + std::to_string(i) + "/s/in.tmp"});
    std::atomic<bool> done = false;
    std::atomic<long> swaps = 0;
    std::thread swapper([&] {
        while (!done) {
            for (int i = 0; i < kFolders && !done; ++i) {
                const std::string folder = tree.path("d" + std::to_string(i));
                if (::rename(folder.c_str(), (folder + ".away").c_str()) != 0) continue;
                ::symlink(outside.root().c_str(), folder.c_str());
                std::this_thread::yield();
                ::unlink(folder.c_str());
                ::rename((folder + ".away").c_str(), folder.c_str());
                ++swaps;
            }
        }
    });
    // Enough swaps to race against, however busy the machine: walks go on until then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int walks = 0;
    for (; (walks < 20 || swaps < 5000) && std::chrono::steady_clock::now() < deadline; ++walks) {
        FakeSearchHost host;
        host.maskText = "*.tmp";
        WalkOptions options;
        options.jobs = 8;
        WalkFolder(host, tree.root(), options);
        for (const std::string& line : host.log)
            ASSERT_EQ(line.find("escaped"), std::string::npos) << line << " in walk " << walks;
    }
    done = true;
    swapper.join();
    EXPECT_GE(swaps, 1000) << "too few swaps to race against";
}

std::size_t countIn(const char* folder) {
    std::size_t count = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (::readdir(dir)) ++count;
        ::closedir(dir);
    }
    return count;
}

// Folders t0 ... each holding folders u0 ..., each of those one file x.tmp.
void makeGrid(const TempTree& tree, int outer, int inner) {
    for (int i = 0; i < outer; ++i)
        for (int j = 0; j < inner; ++j)
            tree.make({"t" + std::to_string(i) + "/u" + std::to_string(j) + "/x.tmp"});
}

// A Stop at the first hit of a tree far larger than the read-ahead may run ahead: the walk
// ends, every worker with it, each handle closed.
TEST(WalkFolder, StopEndsTheReadAheadWithEveryWorkerAndHandle) {
    TempTree tree;
    makeGrid(tree, 300, 20);
    const std::size_t threadsBefore = countIn("/proc/self/task");
    const std::size_t handlesBefore = countIn("/proc/self/fd");
    FakeSearchHost host;
    host.maskText = "*.tmp";
    host.onEvents = [](FakeSearchHost& h) { h.stop = !h.found.empty(); };
    auto walked = std::async(std::launch::async, [&] {
        WalkOptions options;
        options.jobs = 16;
        WalkFolder(host, tree.root(), options);
    });
    if (walked.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the walk did not end after its Stop";
        std::_Exit(1); // its workers would keep the test from ever ending
    }
    EXPECT_EQ(host.found.size(), 1u);
    EXPECT_EQ(countIn("/proc/self/task"), threadsBefore);
    EXPECT_EQ(countIn("/proc/self/fd"), handlesBefore);
}

// A walk left to choose starts its workers part-way, once its own reads show a slow disk,
// and none before.
TEST(WalkFolder, AWalkLeftToChooseStartsWorkersOnceItsDiskShowsSlow) {
    TempTree tree;
    makeGrid(tree, 40, 10);
    const std::size_t threadsBefore = countIn("/proc/self/task");
    for (const std::size_t slowAfter : {std::size_t{30}, std::size_t{1000000}}) {
        FakeSearchHost host;
        host.maskText = "*.tmp";
        std::size_t mostThreads = 0, threadsAtTenth = 0;
        host.onEvents = [&](FakeSearchHost& h) {
            const std::size_t threads = countIn("/proc/self/task");
            mostThreads = std::max(mostThreads, threads);
            if (h.found.size() == 10 && threadsAtTenth == 0) threadsAtTenth = threads;
        };
        WalkOptions options;
        options.slowAfterReads = slowAfter;
        WalkFolder(host, tree.root(), options);
        EXPECT_EQ(host.found.size(), 400u);
        EXPECT_EQ(threadsAtTenth, threadsBefore) << "no worker before its 30th read";
        if (slowAfter == 30)
            EXPECT_GT(mostThreads, threadsBefore) << "workers once the disk shows slow";
        else
            EXPECT_EQ(mostThreads, threadsBefore) << "no worker on a disk that never shows slow";
    }
}

// Under a limit of 64 open files, a wide and deep tree read ahead by as many workers as
// the walk will take is still listed whole, with no folder that failed to open.
TEST(WalkFolder, ReadAheadUnderALowOpenFileLimitListsEverything) {
    TempTree tree;
    deepChain(tree, 300);
    for (int i = 0; i < 500; ++i) tree.make({"w" + std::to_string(i) + "/a/b.tmp"});
    const Log reference = walkLog(tree.root(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit low { 64, 64 };
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) ::_exit(99);
        const Log ahead = walkLog(tree.root(), 64);
        ::_exit(ahead == reference ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace pellmora::search
