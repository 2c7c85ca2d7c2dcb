#include "search/walk.h"

#include "fake_search_host.h"
#include "platform/folder.h"
#include "search/builtin_masks.h"
#include "test_tree.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace pellmora::search {
namespace {

using test::FakeSearchHost;
using test::TempTree;
using Log = std::vector<std::string>;

void useStartupMasks(FakeSearchHost& host) {
    host.maskText = std::string(kDefaultTypedMasks);
    host.builtins.clear();
    for (std::size_t i = 0; i < kBuiltinMasks.size(); ++i)
        host.builtins.emplace_back(std::string(kBuiltinMasks[i]), builtinMaskCheckedAtStart(i));
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SearchFolder, ExactSequenceOfStatusTextsAppendsAndDispatches) {
    TempTree tree;
    tree.make({"a.tmp", "keep.txt"});
    FakeSearchHost host;
    host.maskText = " *.tmp,*.bak,\t";
    host.builtins = {{"*.log", false}, {"*.TMP", true}};
    ASSERT_TRUE(WalkFolder(host, tree.root()));
    const auto at = [&](const char* name) { return tree.path(name); };
    EXPECT_EQ(host.log, (Log{
                            "status " + at("*.tmp"),
                            "events", // typed mask 1
                            "events",
                            "status " + at("a.tmp"),
                            "append " + at("a.tmp"),
                            "status " + at("*.bak"),
                            "events", // typed mask 2
                            "status " + at(""),
                            "events", // empty typed mask 3
                            "status " + at("*.TMP"),
                            "events", // checked built-in
                            "events",
                            "status " + at("a.tmp"),
                            "append " + at("a.tmp"),
                        }));
}

TEST(SearchFolder, AHugeFolderIsListedWithDispatchesBetweenItsBatches) {
    TempTree tree;
    const std::size_t files = 3 * platform::kFolderReadBatch + 1;
    for (std::size_t i = 0; i < files; ++i) tree.makeFile("f" + std::to_string(i) + ".txt");
    FakeSearchHost host;
    host.maskText = "*.tmp";
    host.builtins.clear();
    ASSERT_TRUE(WalkFolder(host, tree.root()));
    // One dispatch after each whole batch, before the folder's first mask.
    EXPECT_EQ(host.log,
              (Log{"events", "events", "events", "status " + tree.path("*.tmp"), "events"}));
}

TEST(SearchFolder, TypedMaskTextIsTrimmedAndSplitWithEmptyPiecesKept) {
    struct Case {
        std::string typed;
        std::vector<std::string> maskStatuses; // after the folder
    };
    // clang-format off
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"*.tmp,", {"*.tmp", ""}},          // the empty mask shows the folder and a separator
        {"*.tmp, *.bak", {"*.tmp", " *.bak"}}, // a blank after a comma belongs to the mask
        {",", {"", ""}},
    };
    // clang-format on
    TempTree tree;
    for (const Case& c : cases) {
        FakeSearchHost host;
        host.maskText = c.typed;
        WalkFolder(host, tree.root());
        std::vector<std::string> expected;
        for (const auto& m : c.maskStatuses) expected.push_back(tree.path(m));
        EXPECT_EQ(host.statuses(), expected) << "typed: '" << c.typed << "'";
        EXPECT_TRUE(host.found.empty());
    }
}

TEST(SearchFolder, StartupMasksListAFileOncePerMatchingMask) {
    struct Case {
        const char* name;
        int times;
    };
    // clang-format off
    const Case cases[] = {
        {"a.tmp", 2},       // typed "*.tmp" and built-in "*.tmp"
        {"setup.$$$", 3},   // "*.??$", "*.$*", "*.$$$"
        {"doc.txt~", 1},    // "*.*~"
        {"debug.log", 0},   // "*.log" starts unchecked
        {"Thumbs.db", 1},
        {".hidden.bak", 1}, // hidden files are listed
        {"notes.txt", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        TempTree tree;
        tree.make({c.name});
        if (c.name[0] == '.') tree.hide(c.name);
        FakeSearchHost host;
        useStartupMasks(host);
        WalkFolder(host, tree.root());
        EXPECT_EQ(std::count(host.found.begin(), host.found.end(), tree.path(c.name)), c.times)
            << c.name;
        EXPECT_EQ(host.found.size(), static_cast<std::size_t>(c.times)) << c.name;
    }
}

// Each folder pass reads the masks afresh: a mask text changed by a nested command during
// one folder's pass (typed anew, or a built-in unchecked so that the next one moves up) is
// the one the next folder's pass uses, though the masks compiled before are kept.
TEST(SearchFolder, MasksChangedDuringAPassServeTheNextFolder) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::pair<std::string, bool>> builtins;
        std::function<void(FakeSearchHost&)> change;
    };
    const Case cases[] = {
        {"typed text changed",
         "*.tmp,*.log",
         {},
         [](FakeSearchHost& h) { h.maskText = "*.bak,*.log"; }},
        {"built-in unchecked",
         "",
         {{"*.tmp", true}, {"*.log", true}, {"*.bak", true}},
         [](FakeSearchHost& h) { h.builtins[0].second = false; }},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.make({"r.tmp", "sub/s.tmp", "sub/s.bak"});
        FakeSearchHost host;
        host.maskText = c.typed;
        host.builtins = c.builtins;
        // While the top folder's pass shows its "*.log" mask.
        host.onEvents = [&](FakeSearchHost& h) {
            if (h.log.size() >= 2 && h.log[h.log.size() - 2] == "status " + tree.path("*.log"))
                c.change(h);
        };
        ASSERT_TRUE(WalkFolder(host, tree.root()));
        EXPECT_EQ(host.found, (Log{tree.path("r.tmp"), tree.path("sub/s.bak")})) << c.what;
    }
}

TEST(WalkFolder, DepthFirstOwnFilesBeforeSubFoldersHiddenFoldersNotEntered) {
    TempTree tree;
    tree.make({"top.tmp", "sub/one.tmp", "sub/deeper/two.tmp", ".hidden/no.tmp", "sub.tmp/",
               "sub/deeper/.h.tmp", "x.tmp/inner.tmp"});
    tree.hide(".hidden");
    tree.hide("sub/deeper/.h.tmp");
    FakeSearchHost host;
    host.maskText = "*.tmp";
    ASSERT_TRUE(WalkFolder(host, tree.root()));
    // Order between siblings is the system's; depth first within each branch. A folder
    // whose name matches ("sub.tmp") is not listed; a hidden file is.
    EXPECT_EQ(
        sorted(host.found),
        sorted({tree.path("top.tmp"), tree.path("sub/one.tmp"), tree.path("sub/deeper/two.tmp"),
                tree.path("sub/deeper/.h.tmp"), tree.path("x.tmp/inner.tmp")}));
    auto pos = [&](const std::string& rel) {
        return std::find(host.found.begin(), host.found.end(), tree.path(rel)) - host.found.begin();
    };
    EXPECT_LT(pos("top.tmp"), pos("sub/one.tmp"));
    EXPECT_LT(pos("sub/one.tmp"), pos("sub/deeper/two.tmp"));
    // Every entered sub-folder is shown before its walk; a hidden one is not entered.
    const auto statuses = host.statuses();
    for (const char* folder : {"sub", "sub/deeper", "x.tmp"})
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), tree.path(folder)), statuses.end());
    EXPECT_EQ(std::find(statuses.begin(), statuses.end(), tree.path(".hidden")), statuses.end());
}

// Entries left out: a file is neither searched nor listed, a folder neither shown nor
// entered, whatever the jobs asked for; each entry is asked by its full path and its name.
TEST(WalkFolder, EntriesLeftOutAreNeitherListedNorEntered) {
    TempTree tree;
    tree.make({"top.tmp", "skip.tmp", "sub/one.tmp", "sub/skip/two.tmp", "skip/three.tmp"});
    for (const std::size_t jobs : {0, 1, 4}) {
        SCOPED_TRACE(jobs);
        FakeSearchHost host;
        host.maskText = "*.tmp";
        std::vector<std::pair<std::string, std::string>> asked;
        WalkOptions options;
        options.jobs = jobs;
        options.leaveOut = [&](std::string_view path, std::string_view name) {
            asked.emplace_back(path, name);
            return name == "skip" || name == "skip.tmp";
        };
        ASSERT_TRUE(WalkFolder(host, tree.root(), options));
        EXPECT_EQ(sorted(host.found), sorted({tree.path("top.tmp"), tree.path("sub/one.tmp")}));
        for (const std::string& status : host.statuses())
            EXPECT_EQ(status.find("skip"), std::string::npos) << status;
        const std::pair<std::string, std::string> subAsked{tree.path("sub/skip"), "skip"};
        EXPECT_NE(std::find(asked.begin(), asked.end(), subAsked), asked.end());
    }
}

TEST(WalkFolder, SubFolderSequenceShowsTheFolderThenDispatchesAfterItsWalk) {
    TempTree tree;
    tree.make({"only/"});
    FakeSearchHost host;
    host.maskText = "";
    WalkFolder(host, tree.root());
    EXPECT_EQ(host.log, (Log{"status " + tree.path("only"), "events"}));
}

TEST(WalkFolder, FolderThatCannotBeEnteredShowsAndListsNothing) {
    TempTree tree;
    tree.make({"file.tmp"});
    FakeSearchHost host;
    EXPECT_FALSE(WalkFolder(host, tree.path("missing")));
    EXPECT_FALSE(WalkFolder(host, tree.path("file.tmp")));
    EXPECT_TRUE(host.statuses().empty());
    EXPECT_TRUE(host.found.empty());
    // Each says why, in the system's words.
    ASSERT_EQ(host.folderErrors.size(), 2u);
    EXPECT_EQ(host.folderErrors[0].first, tree.path("missing"));
    EXPECT_EQ(host.folderErrors[1].first, tree.path("file.tmp"));
    EXPECT_NE(host.folderErrors[0].second, host.folderErrors[1].second);
    EXPECT_FALSE(host.folderErrors[0].second.empty());
}

TEST(WalkFolder, FolderRemovedDuringTheWalkIsSkippedAndSiblingsStillWalked) {
    TempTree tree;
    tree.make({"a/x.tmp", "b/x.tmp", "c/x.tmp"});
    FakeSearchHost host;
    host.maskText = "*.tmp";
    std::string removed;
    // At the first hit, a nested command removes one sibling not walked yet.
    host.onEvents = [&](FakeSearchHost& h) {
        if (!removed.empty() || h.found.empty()) return;
        for (const char* name : {"a", "b", "c"}) {
            if (!h.found[0].starts_with(tree.path(std::string(name) + "/"))) removed = name;
        }
        std::filesystem::remove_all(tree.path(removed));
    };
    // Each folder read when the walk comes to it: one read ahead may show the folder as it
    // was when it was read.
    WalkOptions readWhenEntered;
    readWhenEntered.jobs = 1;
    ASSERT_TRUE(WalkFolder(host, tree.root(), readWhenEntered));
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(host.found.size(), 2u);
    EXPECT_EQ(std::count(host.found.begin(), host.found.end(), tree.path(removed + "/x.tmp")), 0);
    // The folder that vanished between listing and entering is named, with a reason.
    ASSERT_EQ(host.folderErrors.size(), 1u);
    EXPECT_EQ(host.folderErrors[0].first, tree.path(removed));
    EXPECT_FALSE(host.folderErrors[0].second.empty());
}

} // namespace
} // namespace pellmora::search
