// The folder picker's rows: the way down from the root, then the visible sub-folders; and
// the model both pickers show: its folder, its drive and a change of either.
#include "ui/folder_picker.h"

#include "core/fake_folders.h"
#include "core/test_tree.h"
#include "platform/folder.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace pellmora::ui {
namespace {

using test::TempTree;

std::vector<std::string> closedLabels(const std::vector<FolderRow>& rows) {
    std::vector<std::string> labels;
    for (const auto& row : rows)
        if (!row.open) labels.push_back(row.label);
    return labels;
}

TEST(FolderRows, LeadFromTheRootDownToTheFolderThenListItsVisibleSubFoldersSorted) {
    TempTree tree;
    tree.make({"pick/zeta/", "pick/Alpha/", "pick/beta/", "pick/.hidden/", "pick/file.txt",
               "pick/beta/deeper/"});
    tree.hide("pick/.hidden");
    const std::string folder = tree.path("pick");
    const auto rows = folderRows(folder);
    ASSERT_GE(rows.size(), 5u);
    // The way down: the root, then one open row per folder, each a level deeper and named
    // by its own name, ending at the folder itself.
    const FolderRow& root = rows.front();
    EXPECT_TRUE(root.open);
    EXPECT_EQ(root.depth, 0);
    EXPECT_EQ(root.label, root.path);
    EXPECT_EQ(root.path.back(), platform::pathSeparator());
    std::size_t i = 1;
    for (; i < rows.size() && rows[i].open; ++i) {
        EXPECT_EQ(rows[i].depth, static_cast<int>(i));
        EXPECT_EQ(rows[i].path, platform::joinPath(rows[i - 1].path, rows[i].label));
    }
    EXPECT_EQ(rows[i - 1].path, folder);
    // Then the sub-folders, by their name bytes, one level deeper; no files, no hidden ones.
    EXPECT_EQ(closedLabels(rows), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_EQ(rows[i].depth, static_cast<int>(i));
    EXPECT_EQ(rows[i].path, tree.path("pick/Alpha"));
}

TEST(FolderRows, AFolderThatCantBeReadShowsTheWayDownOnly) {
    TempTree tree;
    const auto rows = folderRows(tree.path("missing"));
    EXPECT_TRUE(closedLabels(rows).empty());
    EXPECT_EQ(rows.back().path, tree.path("missing"));
}

TEST(FolderChangeError, NamesThePathAndTheSystemsReason) {
    const platform::SystemError gone{ENOENT};
    EXPECT_EQ(folderChangeError("/gone/dir", gone),
              "Cannot change to folder \"/gone/dir\". " + gone.message());
}

// What a change of folder or drive does to the model, and what it asks of the system.
TEST(FolderPicker, AChangeMovesFolderRowsAndDriveOnlyWhereTheSystemLetsIt) {
    using Change = std::function<platform::Status(FolderPicker&)>;
    const auto folder = [](std::string path) -> Change {
        return [path](FolderPicker& picker) { return picker.changeFolder(path); };
    };
    const auto drive = [](std::optional<std::size_t> index) -> Change {
        return [index](FolderPicker& picker) { return picker.changeDrive(index); };
    };
    const struct {
        const char* what;
        std::string start;
        std::map<std::string, int> refused;
        Change change;
        bool ok;
        std::string folder;                    // afterwards
        std::optional<std::size_t> shownDrive; // afterwards
        std::vector<std::string> log;          // after the start's own reading of rows
    } cases[] = {
        {"a sub-folder opened",
         "/c/work",
         {},
         folder("/c/work/sub"),
         true,
         "/c/work/sub",
         0,
         {"cd /c/work/sub", "rows /c/work/sub"}},
        {"a folder on another drive opened",
         "/c/work",
         {},
         folder("/d/x"),
         true,
         "/d/x",
         1,
         {"cd /d/x", "rows /d/x"}},
        {"a folder gone meanwhile: it stays, its rows read again",
         "/c/work",
         {{"/c/work/sub", ENOENT}},
         folder("/c/work/sub"),
         false,
         "/c/work",
         0,
         {"cd /c/work/sub", "rows /c/work"}},
        {"another drive picked: its root",
         "/c/work",
         {},
         drive(1),
         true,
         "/d/",
         1,
         {"cd /d/", "rows /d/"}},
        {"the folder's own drive picked: it stays",
         "/c/work",
         {},
         drive(0),
         true,
         "/c/work",
         0,
         {}},
        {"a drive that can't be entered: the folder stays, the drive picked shows",
         "/c/work",
         {{"/d/", EACCES}},
         drive(1),
         false,
         "/c/work",
         1,
         {"cd /d/", "rows /c/work"}},
        {"a drive picked from a folder on none",
         "/proc",
         {},
         drive(0),
         true,
         "/c/",
         0,
         {"cd /c/", "rows /c/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeFolders system;
        system.drives = {test::driveAt("/c/"), test::driveAt("/d/")};
        system.current = c.start;
        system.refused = c.refused;
        FolderPicker picker(system);
        system.log.clear();
        const platform::Status status = c.change(picker);
        EXPECT_EQ(status.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(status.error().code, c.refused.begin()->second);
        }
        EXPECT_EQ(picker.folder(), c.folder);
        EXPECT_EQ(picker.shownDrive(), c.shownDrive);
        EXPECT_EQ(system.log, c.log);
        // The rows shown are those of the folder the picker is on, its own row current.
        ASSERT_FALSE(picker.rows().empty());
        EXPECT_EQ(picker.rows()[picker.currentRow()].path, c.folder);
        EXPECT_EQ(system.current, c.folder);
    }
}

TEST(FolderPicker, StartsOnTheCurrentDirectoryWithEveryDriveAndItsDriveShown) {
    test::FakeFolders system;
    system.drives = {test::driveAt("/c/"), test::driveAt("/d/", "DATA")};
    system.current = "/d/work";
    const FolderPicker picker(system);
    EXPECT_EQ(picker.folder(), "/d/work");
    EXPECT_EQ(picker.driveRoots(), (std::vector<std::string>{"/c/", "/d/"}));
    EXPECT_EQ(picker.driveText(1), platform::volumeItemText(system.drives[1]));
    EXPECT_EQ(picker.shownDrive(), 1u);
    EXPECT_EQ(system.log, (std::vector<std::string>{"rows /d/work"}));
    // A folder on no drive shows none.
    system.current = "/proc";
    EXPECT_EQ(FolderPicker(system).shownDrive(), std::nullopt);
}

} // namespace
} // namespace pellmora::ui
