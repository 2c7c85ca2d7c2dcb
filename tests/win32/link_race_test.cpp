// A folder of the listed paths swapped for a link to another folder, again and again, while
// the deletes and the walk run: nothing in the other folder is ever deleted or listed.
#include "platform/file_ops.h"
#include "search/walk.h"

#include "core/fake_search_host.h"
#include "core/test_tree.h"
#include "win32/link_swapper.h"
#include "win32/wine.h"

#include <gtest/gtest.h>
#include <memory>
#include <windows.h>

namespace pellmora::platform {
namespace {

using test::FakeSearchHost;
using test::LinkSwapper;
using test::TempTree;

struct CloseFile {
    void operator()(HANDLE file) const { ::CloseHandle(file); }
};
using UniqueFile = std::unique_ptr<void, CloseFile>;

// Open for nothing but to be there, leaving others free to delete it.
UniqueFile holdOpen(const std::string& path) {
    const HANDLE file = ::CreateFileW(test::utf16(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

std::string numbered(int i) {
    std::string digits = std::to_string(i);
    return "f" + std::string(4 - digits.size(), '0') + digits + ".tmp";
}

// top/sub and victim hold files of the same names; sub is swapped for a link to victim.
class LinkSwapRace : public ::testing::Test {
protected:
    void makeFiles(int count) {
        tree.make({"top/sub/", "victim/"});
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(test::makeFile(tree.path("top/sub/" + numbered(i)), "listed"));
            ASSERT_TRUE(test::makeFile(tree.path("victim/" + numbered(i)), "victim"));
        }
    }
    std::unique_ptr<LinkSwapper> startSwapping() {
        return LinkSwapper::start(tree.root(), "top/sub", "top/aside", "../victim");
    }
    int victimsTouched(int count) const {
        int touched = 0;
        for (int i = 0; i < count; ++i)
            if (test::readWholeFile(tree.path("victim/" + numbered(i))) != "victim") ++touched;
        return touched;
    }
    TempTree tree;
};

// Wine removes a file at its last close by a path it kept, checking just before that the
// path still leads to the file: a swap between that check and the removal, inside Wine,
// still reaches the link. So the test holds every listed file open until the swapping
// ends, and Wine's removals happen then: what counts is which file each delete opened.
TEST_F(LinkSwapRace, DeletesNeverReachTheLinkedFolder) {
    constexpr int kFiles = 2000;
    makeFiles(kFiles);
    std::vector<UniqueFile> held;
    for (int i = 0; i < kFiles; ++i) held.push_back(holdOpen(tree.path("top/sub/" + numbered(i))));
    auto swapper = startSwapping();
    if (!swapper) GTEST_SKIP() << "no link can be made here";
    // Each pass tries every file still listed, alone and through a deleter that keeps
    // its folder for ten files, until all are gone.
    std::vector<bool> deleted(kFiles, false);
    int attempts = 0, removed = 0;
    for (int pass = 0; pass < 50 && removed < kFiles; ++pass) {
        std::unique_ptr<FileDeleter> deleter;
        for (int i = 0; i < kFiles; ++i) {
            if (i % 10 == 0 || !deleter) deleter = std::make_unique<FileDeleter>();
            if (deleted[i]) continue;
            const std::string path = tree.path("top/sub/" + numbered(i));
            ++attempts;
            const bool ok = i % 2 ? deleteFile(path).ok() : deleter->deleteFile(path).ok();
            if (ok) deleted[i] = true, ++removed;
        }
    }
    const auto swaps = swapper->stop();
    ASSERT_TRUE(swaps) << "the folder could not be put back";
    held.clear();
    const int touched = victimsTouched(kFiles);
    EXPECT_EQ(touched, 0);
    EXPECT_GT(removed, 0);
    std::printf("%d deletes tried, %d removed, %ld swaps, %d victims touched\n", attempts, removed,
                *swaps, touched);
}

TEST_F(LinkSwapRace, TheWalkNeverListsTheLinkedFolder) {
    makeFiles(1);
    tree.makeFile("victim/only-in-victim.tmp");
    auto swapper = startSwapping();
    if (!swapper) GTEST_SKIP() << "no link can be made here";
    constexpr int kWalks = 3000;
    int listedSub = 0, listedVictim = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        FakeSearchHost host;
        host.maskText = "*.tmp";
        // Every other walk reads its folders ahead on worker threads.
        search::WalkOptions options;
        options.jobs = walk % 2 == 0 ? 1 : 8;
        search::WalkFolder(host, tree.path("top"), options);
        for (const std::string& path : host.found) {
            if (path == tree.path("top/sub/" + numbered(0))) ++listedSub;
            if (path.find("only-in-victim") != std::string::npos) ++listedVictim;
        }
    }
    const auto swaps = swapper->stop();
    ASSERT_TRUE(swaps) << "the folder could not be put back";
    EXPECT_EQ(listedVictim, 0);
    EXPECT_GT(listedSub, 0);
    std::printf("%d walks, %ld swaps: the listed folder's file listed %d times, the victim's %d\n",
                kWalks, *swaps, listedSub, listedVictim);
}

} // namespace
} // namespace pellmora::platform
