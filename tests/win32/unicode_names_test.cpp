// Names outside the ANSI code page (here cp1252): listed as their UTF-8, entered, deleted
// and sent to the Recycle Bin exactly, and never widened into a wildcard.
#include "platform/file_ops.h"
#include "platform/folder.h"
#include "platform/win32/wide.h"
#include "removal/removal_pass.h"
#include "search/walk.h"

#include "core/fake_removal_host.h"
#include "core/fake_search_host.h"
#include "core/test_tree.h"
#include "win32/wine.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <windows.h>

namespace pellmora::platform {
namespace {

using test::FakeSearchHost;
using test::TempTree;

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(WideBoundary, NamesConvertBothWaysExactlyLoneSurrogatesIncluded) {
    const struct {
        std::wstring utf16;
        std::string utf8;
    } cases[] = {
        {L"report\u0443.tmp", "report\xD1\x83.tmp"},
        {L"caf\u00E9 \u5831\u544A", "caf\xC3\xA9 \xE5\xA0\xB1\xE5\x91\x8A"},
        {L"\U0001F5D1.tmp", "\xF0\x9F\x97\x91.tmp"},
        {L"a\xD800", "a\xED\xA0\x80"},
        {L"\xDFFFz", "\xED\xBF\xBFz"},
        {L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"}, // a low one before a high one: no pair
        {L"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::toUtf8(c.utf16), c.utf8) << c.utf8;
        EXPECT_EQ(win32::toUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

TEST(WideBoundary, BytesThatNameNoFileExactlyAreRefused) {
    using namespace std::string_literals;
    const std::string refused[] = {
        "report\xFF.tmp",           // cp1252, not UTF-8
        "\xC0\xAF",                 // an overlong "/"
        "\xE5\xA0",                 // cut short
        "\xF4\x90\x80\x80",         // past U+10FFFF
        "\xED\xA0\xBD\xED\xB7\x91", // a pair spelt as two lone surrogates
        "a.tmp\0b.tmp"s,            // the call would stop at the NUL
    };
    for (const auto& bytes : refused) EXPECT_FALSE(win32::toUtf16(bytes)) << bytes;
}

// Each name as it is made (UTF-16, so that no conversion of ours is involved) and the
// UTF-8 the walk has to list it by.
struct Name {
    std::wstring made;
    std::string listed;
};

// clang-format off
const Name kNames[] = {
    {L"report\u0443.tmp", "report\xD1\x83.tmp"},          // Cyrillic
    {L"\u5831\u544A.tmp", "\xE5\xA0\xB1\xE5\x91\x8A.tmp"}, // CJK
    {L"\u0151\u03A9.tmp", "\xC5\x91\xCE\xA9.tmp"},         // Central European and Greek
    {L"caf\u00E9.tmp", "caf\xC3\xA9.tmp"},                 // in cp1252, still listed as UTF-8
    {L"\U0001F5D1.tmp", "\xF0\x9F\x97\x91.tmp"},           // outside the BMP: a surrogate pair
    {L"\u76EE\u5F55", "\xE7\x9B\xAE\xE5\xBD\x95"},         // a folder...
    {L"\u76EE\u5F55\\\u5783\u573E.tmp",                    // ...entered, and its file
     "\xE7\x9B\xAE\xE5\xBD\x95\\\xE5\x9E\x83\xE5\x9C\xBE.tmp"},
};
// clang-format on

bool makeNamed(const TempTree& tree, const Name& name) {
    const std::wstring path = test::utf16(tree.root()) + L"\\" + name.made;
    if (!name.listed.ends_with(".tmp")) return ::CreateDirectoryW(path.c_str(), nullptr);
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

TEST(UnicodeNames, EachIsListedAsItsUtf8AndDeletedExactly) {
    TempTree tree;
    std::vector<std::string> files;
    for (const Name& name : kNames) {
        ASSERT_TRUE(makeNamed(tree, name)) << name.listed;
        if (name.listed.ends_with(".tmp")) files.push_back(tree.path(name.listed));
    }
    FakeSearchHost host;
    host.maskText = "*.tmp";
    ASSERT_TRUE(search::WalkFolder(host, tree.root()));
    EXPECT_EQ(sorted(host.found), sorted(files));

    for (const std::string& path : host.found) {
        EXPECT_TRUE(deleteFile(path)) << path;
        EXPECT_FALSE(test::exists(path)) << path;
    }
    FolderEntries left;
    EXPECT_TRUE(Folder::open(tree.root())->read(left));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.name(0), "\xE7\x9B\xAE\xE5\xBD\x95");
}

// A name holding a surrogate without its partner: NTFS takes any 16-bit units. The walk
// lists it by the surrogate's own three bytes, and that path deletes that very file.
TEST(UnicodeNames, ANameWithALoneSurrogateIsListedAndDeletedExactly) {
    TempTree tree;
    if (!makeNamed(tree, {L"lone\xD800.tmp", "lone\xED\xA0\x80.tmp"}))
        GTEST_SKIP() << "this file system takes no name with a lone surrogate";
    ASSERT_TRUE(makeNamed(tree, {L"lone\xFFFD.tmp", "lone\xEF\xBF\xBD.tmp"}));
    FakeSearchHost host;
    host.maskText = "lone*";
    ASSERT_TRUE(search::WalkFolder(host, tree.root()));
    const std::string lone = tree.path("lone\xED\xA0\x80.tmp");
    const std::string replacement = tree.path("lone\xEF\xBF\xBD.tmp");
    EXPECT_EQ(sorted(host.found), sorted({lone, replacement}));
    EXPECT_TRUE(deleteFile(lone));
    const std::wstring root = test::utf16(tree.root());
    EXPECT_EQ(::GetFileAttributesW((root + L"\\lone\xD800.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(test::exists(replacement));
}

// Where a delete fails, Delete sends the file to the Recycle Bin, which lies outside the
// test's folder: only a throw-away HOME may take it.
class ThrowawayHome : public ::testing::Test {
protected:
    void SetUp() override {
        const char* throwaway = std::getenv("PELLMORA_THROWAWAY_HOME");
        if (!throwaway || std::string(throwaway) != "1")
            GTEST_SKIP() << "set PELLMORA_THROWAWAY_HOME=1 under a HOME that may be written";
    }
    TempTree tree;
};

// "report?.tmp" is what an ANSI listing makes of the first name, and what the shell would
// take as a wildcard matching its two neighbours.
TEST_F(ThrowawayHome, DeletingTheOneCheckedNameLeavesTheNamesItsAnsiFormWouldMatch) {
    ASSERT_TRUE(makeNamed(tree, kNames[0]));
    tree.make({"report1.tmp", "report2.tmp"});
    FakeSearchHost search;
    search.maskText = "*.tmp";
    ASSERT_TRUE(search::WalkFolder(search, tree.root()));
    const std::string report1 = tree.path("report1.tmp"), report2 = tree.path("report2.tmp");
    EXPECT_EQ(sorted(search.found), sorted({tree.path(kNames[0].listed), report1, report2}));

    // Check the one that is neither neighbour, whatever the listing made of its name.
    test::FakeRemovalHost list;
    std::vector<std::string> unchecked;
    for (const std::string& path : search.found) {
        const bool neighbour = path == report1 || path == report2;
        list.found.push_back({path, !neighbour});
        if (neighbour) unchecked.push_back(path);
    }
    removal::RemoveFiles(list, removal::RemovalMode::Checked);
    EXPECT_FALSE(test::exists(tree.path(kNames[0].listed)));
    EXPECT_TRUE(test::exists(report1));
    EXPECT_TRUE(test::exists(report2));
    EXPECT_EQ(list.texts(), unchecked);
}

TEST_F(ThrowawayHome, TheShellsDeleteIsNeverHandedAWildcard) {
    tree.make({"report1.tmp", "report2.tmp"});
    for (const char* pattern : {"report?.tmp", "*.tmp", "report1.tmp*"})
        EXPECT_FALSE(moveToTrash(tree.path(pattern))) << pattern;
    EXPECT_TRUE(test::exists(tree.path("report1.tmp")));
    EXPECT_TRUE(test::exists(tree.path("report2.tmp")));
}

} // namespace
} // namespace pellmora::platform
