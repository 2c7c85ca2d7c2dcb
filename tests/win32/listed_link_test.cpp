// Delete all and links that took a listed name between Search and Delete: the link stays,
// and so does what it points to outside the searched tree. Under Wine the links are Linux
// links, which Wine shows as the file they point to, or as a reparse point for a folder.
#include "core/in_language.h"
#include "core/listed_host.h"
#include "core/test_tree.h"
#include "lang/language.h"
#include "win32/link_swapper.h"
#include "win32/wine.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <windows.h>

namespace pellmora::test {
namespace {

TEST(ListedLink, ALinkInAListedNameOrFolderRemovesNeitherItNorItsTarget) {
    const InLanguage english;
    const struct {
        const char* what;
        std::function<bool(const TempTree&)> swap; // between Search and Delete all
        std::string changed;                       // the listed path that leads elsewhere now
    } cases[] = {
        {"the listed file replaced by a link to a file outside",
         [](const TempTree& tree) {
             return ::DeleteFileW(utf16(tree.path("searched/junk/a.tmp")).c_str()) &&
                    placeLink(tree.root(), "searched/junk/a.tmp", "../../outside/a.tmp", false);
         },
         "searched/junk/a.tmp"},
        {"the listed file's folder replaced by a link to a folder outside",
         [](const TempTree& tree) {
             return ::MoveFileExW(utf16(tree.path("searched/junk")).c_str(),
                                  utf16(tree.path("searched/moved")).c_str(), 0) &&
                    placeLink(tree.root(), "searched/junk", "../outside", true);
         },
         "searched/junk/a.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.makeFile("searched/junk/a.tmp", "listed");
        tree.makeFile("outside/a.tmp", "victim");
        ListedHost host;
        host.search(tree.path("searched"));
        ASSERT_EQ(host.found.size(), 1u);
        if (!c.swap(tree)) {
            GTEST_SKIP() << "no link can be made here";
        }
        NoTrashRemover remover;
        removal::RemoveFiles(host, removal::RemovalMode::All, remover);

        EXPECT_EQ(readWholeFile(tree.path("outside/a.tmp")), "victim");
        EXPECT_TRUE(exists(tree.path(c.changed))); // the link, and what it leads to
        EXPECT_EQ(host.foundPaths(), std::vector<std::string>{tree.path(c.changed)});
        EXPECT_TRUE(remover.trashTried.empty());
        EXPECT_EQ(host.statuses,
                  std::vector<std::string>{"Del" + tree.path(c.changed) + "Defeated"});
    }
}

} // namespace
} // namespace pellmora::test
