// The walk on Linux: symbolic links, names that are not UTF-8, folder permissions and
// pseudo file systems.
#include "search/walk.h"

#include "core/fake_search_host.h"
#include "core/test_tree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pellmora::search {
namespace {

using test::FakeSearchHost;
using test::TempTree;

TEST(WalkFolder, LinksAreNeverFollowedAndAMatchingLinkIsListedLikeAFile) {
    TempTree tree;
    tree.make({"sub/one.tmp", "loop -> .", "linked -> sub", "dangling.tmp -> nowhere",
               "file.tmp -> sub/one.tmp"});
    FakeSearchHost host;
    host.maskText = "*.tmp";
    ASSERT_TRUE(WalkFolder(host, tree.root()));
    std::vector<std::string> found = host.found;
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{tree.path("dangling.tmp"), tree.path("file.tmp"),
                                               tree.path("sub/one.tmp")}));
    const auto statuses = host.statuses();
    for (const char* never : {"loop", "linked"})
        EXPECT_EQ(std::find(statuses.begin(), statuses.end(), tree.path(never)), statuses.end());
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

TEST(WalkFolder, UnreadableFolderIsSkippedWithEverythingBelowIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions don't bind root";
    TempTree tree;
    tree.make({"locked/deep/x.tmp", "open/y.tmp"});
    std::filesystem::permissions(tree.path("locked"), std::filesystem::perms::none);
    FakeSearchHost host;
    host.maskText = "*.tmp";
    WalkFolder(host, tree.root());
    std::filesystem::permissions(tree.path("locked"), std::filesystem::perms::owner_all);
    EXPECT_EQ(host.found, (std::vector<std::string>{tree.path("open/y.tmp")}));
}

TEST(WalkFolder, PseudoFileSystemsAreNeverEntered) {
    FakeSearchHost host;
    host.maskText = "*";
    EXPECT_FALSE(WalkFolder(host, "/proc"));
    EXPECT_FALSE(WalkFolder(host, "/sys"));
    EXPECT_TRUE(host.found.empty());
}

} // namespace
} // namespace pellmora::search
