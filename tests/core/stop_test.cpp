// How Stop reaches a running search: only at the points where it is read.
#include "search/walk.h"

#include "fake_search_host.h"
#include "test_tree.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pellmora::search {
namespace {

using test::FakeSearchHost;
using test::TempTree;

std::size_t countPrefix(const std::vector<std::string>& v, const std::string& prefix) {
    return std::count_if(v.begin(), v.end(),
                         [&](const std::string& s) { return s.starts_with(prefix); });
}

TEST(Stop, DuringAFolderPassEachRemainingMaskStillAppendsItsFirstHit) {
    TempTree tree;
    tree.make({"a.tmp", "b.tmp", "c.tmp", "sub/d.tmp"});
    FakeSearchHost host;
    host.maskText = "*.tmp,?.tmp";
    host.builtins = {{"*.TMP", true}, {"*.log", true}};
    host.onEvents = [](FakeSearchHost& h) { h.stop = h.stop || !h.found.empty(); };
    ASSERT_TRUE(WalkFolder(host, tree.root()));
    // Stop comes in the dispatch before the first mask's second hit, which is still
    // appended; then that mask ends. Each later mask appends its first hit only ("*.log"
    // has none); no sub-folder is shown or walked.
    EXPECT_EQ(host.found.size(), 4u);
    EXPECT_EQ(countPrefix(host.statuses(), tree.path("sub")), 0u);
    EXPECT_EQ(host.statuses().back(), tree.path("*.log")); // every mask still shown
}

TEST(Stop, AlreadySetAtTheStartStillLetsEveryMaskAppendOnce) {
    TempTree tree;
    tree.make({"a.tmp", "b.tmp", "sub/c.tmp"});
    FakeSearchHost host;
    host.stop = true;
    host.maskText = "*.tmp,*.tmp";
    WalkFolder(host, tree.root());
    EXPECT_EQ(host.found.size(), 2u);
    EXPECT_EQ(countPrefix(host.found, tree.path("sub")), 0u);
}

TEST(Stop, AfterASubWalkTheLoopEndsWithoutDispatchingAndNoSiblingIsWalked) {
    TempTree tree;
    tree.make({"one/inner/x.tmp", "two/inner/x.tmp", "three/inner/x.tmp"});
    FakeSearchHost host;
    host.maskText = "*.tmp";
    // Stop is pressed while the first sub-folder's own pass runs.
    host.onEvents = [&](FakeSearchHost& h) {
        if (countPrefix(h.statuses(), tree.path("")) > 1) h.stop = true;
    };
    WalkFolder(host, tree.root());
    EXPECT_TRUE(host.found.empty());
    // Exactly one sub-folder shown; the walk inside it did not enter "inner".
    const auto statuses = host.statuses();
    const auto shownFolders =
        std::count_if(statuses.begin(), statuses.end(),
                      [&](const std::string& s) { return s.find('*') == std::string::npos; });
    EXPECT_EQ(shownFolders, 1);
    // The last thing the walk did was the sub-folder's mask dispatch: no dispatch after it.
    ASSERT_GE(host.log.size(), 2u);
    EXPECT_EQ(host.log[host.log.size() - 2].substr(0, 7), "status ");
    EXPECT_EQ(host.log.back(), "events");
}

TEST(Stop, SearchAllStillGivesEveryLaterVolumeRootItsFolderPass) {
    TempTree first;
    TempTree second;
    first.make({"x/a.tmp", "b.tmp"});
    second.make({"c.tmp", "d.tmp", "sub/e.tmp"});
    FakeSearchHost host;
    host.maskText = "*.tmp,*.TMP";
    host.onEvents = [](FakeSearchHost& h) { h.stop = h.stop || !h.found.empty(); };
    WalkVolumes(host, {first.root(), second.root()});
    EXPECT_EQ(countPrefix(host.found, first.root()), 2u);  // one per mask, root only
    EXPECT_EQ(countPrefix(host.found, second.root()), 2u); // one per mask, no sub-folder
    EXPECT_EQ(countPrefix(host.found, second.path("sub")), 0u);
}

} // namespace
} // namespace pellmora::search
