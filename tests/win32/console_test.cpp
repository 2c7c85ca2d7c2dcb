// The console services on Windows.
#include "platform/console.h"

#include "core/test_tree.h"
#include "win32/wine.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace pellmora::platform {
namespace {

struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, ClosedFile>;

// The C runtime's isatty takes every character device for a terminal; NUL is one.
TEST(IsTerminal, NeitherTheNulDeviceNorAFileIsOne) {
    const File null(std::fopen("NUL", "w"));
    ASSERT_TRUE(null);
    EXPECT_FALSE(isTerminal(null.get()));
    const File file(std::tmpfile());
    ASSERT_TRUE(file);
    EXPECT_FALSE(isTerminal(file.get()));
}

// A folder named on the command line is searched under its own name: "sub." is not "sub".
TEST(FullPath, AFolderEndingInADotOrSpaceKeepsItsName) {
    test::TempTree tree;
    for (const char* name : {"sub.", "sub "}) {
        ASSERT_TRUE(test::makeFolder("\\\\?\\" + tree.path(name))) << name;
        const auto full = fullPath(tree.path(name));
        ASSERT_TRUE(full) << name;
        EXPECT_EQ(*full, tree.path(name));
        const auto folder = isFolder(*full);
        ASSERT_TRUE(folder) << name;
        EXPECT_TRUE(*folder) << name;
    }
    const auto resolved = fullPath(tree.path("a/./b/../sub."));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, tree.path("a/sub."));
}

} // namespace
} // namespace pellmora::platform
