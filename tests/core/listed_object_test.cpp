// Delete all removes only the objects the Search listed: whatever took a listed name
// between the two stays, stays listed, reads "Defeated", and is never sent to the trash.
#include "in_language.h"
#include "lang/language.h"
#include "listed_host.h"
#include "test_tree.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace pellmora::test {
namespace {

namespace fs = std::filesystem;

class ListedObject : public ::testing::Test {
protected:
    test::InLanguage m_english;
};

TEST_F(ListedObject, WhatTookAListedNameStaysListedAndUntouched) {
    const struct {
        const char* what;
        // Run between Search and Delete all, in a tree holding junk/a.tmp and
        // junk/sub/c.tmp (both "listed") and junk/b.tmp.
        std::function<void(const TempTree&)> swap;
        std::string changed; // the listed path that now names another
        std::vector<std::pair<std::string, std::string>> kept; // path, content afterwards
    } cases[] = {
        {"a file saved over the listed one",
         [](const TempTree& tree) {
             tree.makeFile("junk/a.new", "new");
             fs::rename(tree.path("junk/a.new"), tree.path("junk/a.tmp"));
         },
         "junk/a.tmp",
         {{"junk/a.tmp", "new"}}},
        {"a folder in the listed file's place",
         [](const TempTree& tree) {
             fs::remove(tree.path("junk/a.tmp"));
             tree.makeFile("junk/a.tmp/keep.txt", "kept");
         },
         "junk/a.tmp",
         {{"junk/a.tmp/keep.txt", "kept"}}},
        {"a listed file's folder moved away and another put in its place",
         [](const TempTree& tree) {
             fs::rename(tree.path("junk/sub"), tree.path("junk/moved"));
             tree.makeFile("junk/sub/c.tmp", "other");
         },
         "junk/sub/c.tmp",
         {{"junk/sub/c.tmp", "other"}, {"junk/moved/c.tmp", "listed"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.makeFile("junk/a.tmp", "listed");
        tree.makeFile("junk/b.tmp", "listed");
        tree.makeFile("junk/sub/c.tmp", "listed");
        ListedHost host;
        host.search(tree.root());
        ASSERT_EQ(host.found.size(), 3u);
        c.swap(tree);
        NoTrashRemover remover;
        removal::RemoveFiles(host, removal::RemovalMode::All, remover);

        for (const auto& [path, content] : c.kept)
            EXPECT_EQ(contentOf(tree.path(path)), content) << path;
        EXPECT_FALSE(fs::exists(tree.path("junk/b.tmp"))); // the listed object that stayed goes
        EXPECT_EQ(host.foundPaths(), std::vector<std::string>{tree.path(c.changed)});
        EXPECT_TRUE(remover.trashTried.empty());
        EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                            "Del" + tree.path(c.changed) + "Defeated"),
                  host.statuses.end());
    }
}

// The identity stays with an entry that outlives a pass: a second Delete all still refuses
// what took its name.
TEST_F(ListedObject, AnEntryLeftListedKeepsItsIdentityForTheNextPass) {
    TempTree tree;
    tree.makeFile("a.tmp", "listed");
    ListedHost host;
    host.search(tree.root());
    tree.makeFile("a.new", "new");
    fs::rename(tree.path("a.new"), tree.path("a.tmp"));
    NoTrashRemover remover;
    for (int pass = 0; pass < 2; ++pass) {
        removal::RemoveFiles(host, removal::RemovalMode::All, remover);
        EXPECT_EQ(contentOf(tree.path("a.tmp")), "new") << "pass " << pass;
        EXPECT_EQ(host.foundPaths(), std::vector<std::string>{tree.path("a.tmp")});
    }
}

} // namespace
} // namespace pellmora::test
