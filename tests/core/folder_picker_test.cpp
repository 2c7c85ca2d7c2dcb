// The folder picker's rows: the way down from the root, then the visible sub-folders.
#include "ui/folder_picker.h"

#include "core/test_tree.h"
#include "platform/folder.h"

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
    EXPECT_EQ(folderChangeError("/gone/dir", "No such file or directory"),
              "Cannot change to folder \"/gone/dir\". No such file or directory");
}

} // namespace
} // namespace pellmora::ui
