// The trash that takes a listed file whose delete failed: it moves the listed object or
// nothing, whatever took the listed name since the search.
#include "core/in_language.h"
#include "core/listed_host.h"
#include "core/test_tree.h"
#include "lang/language.h"
#include "platform/file_ops.h"
#include "posix/scoped_env.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace pellmora::test {
namespace {

namespace fs = std::filesystem;

// A delete that fails after something has taken the listed name, then the system's trash.
class FailingDeleteRemover final : public removal::FileRemover {
public:
    // swap runs inside deleteListed, after the search has listed the file and before RemoveFiles
    // falls back to the trash.
    explicit FailingDeleteRemover(std::function<void()> swap) : m_swap(std::move(swap)) {}
    std::string trashedTo;

    // Every plain delete fails as well.
    bool deleteFile(const std::string&) override { return false; }
    removal::DeleteOutcome deleteListed(const std::string&,
                                        const platform::FileIdentity&) override {
        // A null swap is the case in which nothing takes the listed name.
        if (m_swap) m_swap();
        return removal::DeleteOutcome::Failed;
    }
    bool recycleFile(const std::string& path) override {
        // trashedTo records where moveToTrash put the file. The test expects it to stay empty when
        // nothing was moved.
        return platform::moveToTrash(path, {}, &trashedTo).ok();
    }
    bool recycleListed(const std::string& path, const platform::FileIdentity& listed) override {
        // Passing the listed identity lets moveToTrash tell whether the name still holds the
        // object that was searched.
        return platform::moveToTrash(path, listed, &trashedTo).ok();
    }

private:
    std::function<void()> m_swap;
};

TEST(ListedTrash, OnlyTheListedFileGoesToTheTrashAfterAFailedDelete) {
    const InLanguage english;
    const struct {
        const char* what;
        std::function<void(const TempTree&)> swap; // between the failed delete and the trash
        bool trashed;                              // the listed file is in the trash
    } cases[] = {
        {"nothing took its name", nullptr, true},
        {"another file saved under the listed name",
         [](const TempTree& tree) {
             // Writing under a new name and then renaming puts a different file under the listed
             // name in one step.
             tree.makeFile("searched/a.new", "other");
             fs::rename(tree.path("searched/a.new"), tree.path("searched/a.tmp"));
         },
         false},
        {"a link to a file outside in the listed name",
         [](const TempTree& tree) {
             // The link's target is relative to searched, so it points at outside/a.tmp.
             fs::create_symlink("../outside/a.tmp", tree.path("searched/a.new"));
             fs::rename(tree.path("searched/a.new"), tree.path("searched/a.tmp"));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        // With both variables inside the tree, the freedesktop trash lands under data/Trash and
        // not in the user's real trash.
        ScopedEnv home{"HOME", tree.path("home")};
        ScopedEnv dataHome{"XDG_DATA_HOME", tree.path("data")};
        tree.makeFile("searched/a.tmp", "listed");
        tree.makeFile("outside/a.tmp", "victim");
        ListedHost host;
        host.search(tree.path("searched"));
        ASSERT_EQ(host.found.size(), 1u);
        // The lambda captures tree by reference, and tree lives until the end of this iteration.
        FailingDeleteRemover remover(c.swap ? std::function<void()>([&] { c.swap(tree); })
                                            : std::function<void()>());
        removal::RemoveFiles(host, removal::RemovalMode::All, remover);

        const std::string trashed = tree.path("data/Trash/files/a.tmp");
        // symlink_status counts a link moved into the trash as present even when its target can't
        // be reached.
        EXPECT_EQ(fs::exists(fs::symlink_status(trashed)), c.trashed);
        if (c.trashed) {
            EXPECT_EQ(remover.trashedTo, trashed);
            EXPECT_EQ(contentOf(trashed), "listed");
            // A trashed file leaves the found list, while a refused one stays listed under its
            // path.
            EXPECT_TRUE(host.foundPaths().empty());
        } else {
            EXPECT_TRUE(remover.trashedTo.empty());
            EXPECT_TRUE(fs::exists(fs::symlink_status(tree.path("searched/a.tmp"))));
            EXPECT_EQ(host.foundPaths(), std::vector<std::string>{tree.path("searched/a.tmp")});
        }
        // In every case the file outside the searched tree keeps its content.
        EXPECT_EQ(contentOf(tree.path("outside/a.tmp")), "victim");
    }
}

} // namespace
} // namespace pellmora::test
