// Delete all and links that took a listed name between Search and Delete: the link stays,
// and so does what it points to outside the searched tree.
#include "core/in_language.h"
#include "core/listed_host.h"
#include "core/test_tree.h"
#include "lang/language.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace pellmora::test {
namespace {

namespace fs = std::filesystem;

TEST(ListedLink, ALinkInAListedNameOrFolderRemovesNeitherItNorItsTarget) {
    const InLanguage english;
    const struct {
        const char* what;
        std::function<void(const TempTree&)> swap; // between Search and Delete all
        std::string changed;                       // the listed path that names a link now
        std::string link;                          // must still be a link afterwards
    } cases[] = {
        {"the listed file replaced by a link to a file outside",
         [](const TempTree& tree) {
             fs::create_symlink("../../outside/a.tmp", tree.path("searched/junk/a.new"));
             fs::rename(tree.path("searched/junk/a.new"), tree.path("searched/junk/a.tmp"));
         },
         "searched/junk/a.tmp", "searched/junk/a.tmp"},
        {"the listed file's folder replaced by a link to a folder outside",
         [](const TempTree& tree) {
             fs::rename(tree.path("searched/junk"), tree.path("searched/moved"));
             fs::create_symlink("../outside", tree.path("searched/junk"));
         },
         "searched/junk/a.tmp", "searched/junk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.makeFile("searched/junk/a.tmp", "listed");
        tree.makeFile("outside/a.tmp", "victim");
        ListedHost host;
        host.search(tree.path("searched"));
        ASSERT_EQ(host.found.size(), 1u);
        c.swap(tree);
        NoTrashRemover remover;
        removal::RemoveFiles(host, removal::RemovalMode::All, remover);

        EXPECT_TRUE(fs::is_regular_file(tree.path("outside/a.tmp")));
        EXPECT_TRUE(fs::is_symlink(tree.path(c.link)));
        EXPECT_EQ(host.foundPaths(), std::vector<std::string>{tree.path(c.changed)});
        EXPECT_TRUE(remover.trashTried.empty());
        EXPECT_EQ(host.statuses,
                  std::vector<std::string>{"Del" + tree.path(c.changed) + "Defeated"});
    }
}

} // namespace
} // namespace pellmora::test
