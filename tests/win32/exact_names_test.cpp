// Names that the Win32 path rules would change (a trailing dot or space): listed, deleted
// and refused exactly as named, the look-alike beside them untouched.
#include "platform/file_ops.h"
#include "search/walk.h"

#include "core/fake_search_host.h"
#include "core/test_tree.h"
#include "win32/wine.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pellmora::platform {
namespace {

using test::FakeSearchHost;
using test::TempTree;

// A long path names the file exactly, so the test makes and looks at the very name.
std::string exact(const std::string& path) { return "\\\\?\\" + path; }

struct LookAlike {
    const char* name;      // a file, or a file in a folder whose name has the trailing dot
    const char* neighbour; // the name the Win32 rules would make of it
};
const LookAlike kLookAlikes[] = {
    {"report.doc.", "report.doc"}, {"report.doc..", "report.doc"}, {"draft.tmp ", "draft.tmp"},
    {"notes. .", "notes"},         {"sub./x.tmp", "sub/x.tmp"},    {"sub /x.tmp", "sub/x.tmp"},
};

// Makes every file of the table and its neighbour, each holding its own name.
void makeLookAlikes(const TempTree& tree) {
    for (const auto& [name, neighbour] : kLookAlikes) {
        for (const std::string file : {name, neighbour}) {
            const std::size_t slash = file.find('/');
            if (slash != std::string::npos)
                test::makeFolder(exact(tree.path(file.substr(0, slash))));
            if (!test::exists(exact(tree.path(file)))) {
                ASSERT_TRUE(test::makeFile(exact(tree.path(file)), file)) << file;
            }
        }
    }
}

TEST(ExactNames, ATrailingDotOrSpaceIsDeletedAsItselfNeverItsLookAlike) {
    for (const bool held : {false, true}) {
        TempTree tree;
        makeLookAlikes(tree);
        FileDeleter deleter;
        for (const auto& [name, neighbour] : kLookAlikes) {
            const std::string path = tree.path(name);
            const Status status = held ? deleter.deleteFile(path) : deleteFile(path);
            EXPECT_TRUE(status) << name << ": " << status.error().code;
            EXPECT_FALSE(test::exists(exact(path))) << name;
            EXPECT_EQ(test::readWholeFile(exact(tree.path(neighbour))), neighbour) << name;
        }
    }
}

TEST(ExactNames, TheWalkListsEachNameAsItIsAndEntersEachFolderAsItIs) {
    TempTree tree;
    makeLookAlikes(tree);
    // A folder whose look-alike is missing: the Win32 rules would name nothing.
    ASSERT_TRUE(test::makeFolder(exact(tree.path("alone."))));
    ASSERT_TRUE(test::makeFile(exact(tree.path("alone./in.tmp"))));
    FakeSearchHost host;
    host.maskText = "*";
    ASSERT_TRUE(search::WalkFolder(host, tree.root()));
    std::vector<std::string> expected{tree.path("alone./in.tmp")};
    for (const auto& [name, neighbour] : kLookAlikes) {
        expected.push_back(tree.path(name));
        expected.push_back(tree.path(neighbour));
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::sort(host.found.begin(), host.found.end());
    EXPECT_EQ(host.found, expected);
    // What the walk lists is what a delete then removes.
    for (const std::string& path : host.found) {
        EXPECT_TRUE(deleteFile(path)) << path;
        EXPECT_FALSE(test::exists(exact(path))) << path;
    }
}

// The Recycle Bin takes a Win32 path, which names the look-alike where the Win32 rules
// change the name: such a path is refused, any other moves the listed file itself. Only a
// throw-away HOME may take what the shell moves there.
TEST(ExactNames, TheRecycleBinTakesTheListedFileOrNothingNeverItsLookAlike) {
    const char* throwaway = std::getenv("PELLMORA_THROWAWAY_HOME");
    if (!throwaway || std::string(throwaway) != "1")
        GTEST_SKIP() << "set PELLMORA_THROWAWAY_HOME=1 under a HOME that may be written";
    TempTree tree;
    makeLookAlikes(tree);
    for (const auto& [name, neighbour] : kLookAlikes) {
        const bool moved = moveToTrash(tree.path(name)).ok();
        EXPECT_NE(test::exists(exact(tree.path(name))), moved) << name;
        EXPECT_EQ(test::readWholeFile(exact(tree.path(neighbour))), neighbour) << name;
    }
}

} // namespace
} // namespace pellmora::platform
