// Deleting a file and the Recycle Bin through SHFileOperationW.
#include "platform/file_ops.h"

#include "core/test_tree.h"
#include "platform/win32/long_path.h"
#include "platform/win32/safe_path.h"
#include "win32/wine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <windows.h>

namespace pellmora::platform {
namespace {

using test::TempTree;

bool present(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(DeleteFileA, RemovesAFileOnlyAndRefusesWhatItCannot) {
    struct Case {
        std::string path;
        bool deleted;
        DWORD error = 0; // the reason of a refusal, where the system fixes one
    };
    const Case cases[] = {
        {"a.tmp", true},
        {"with blank.tmp", true},
        {"dir", false},
        {"missing.tmp", false, ERROR_FILE_NOT_FOUND},
        {"readonly.tmp", false, ERROR_ACCESS_DENIED},
        {"dir/", false},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.make({"a.tmp", "with blank.tmp", "dir/", "readonly.tmp"});
        ::SetFileAttributesA(tree.path("readonly.tmp").c_str(), FILE_ATTRIBUTE_READONLY);
        const Status status = deleteFile(tree.path(c.path));
        EXPECT_EQ(status.ok(), c.deleted) << c.path;
        if (!status) {
            EXPECT_NE(status.error().code, 0) << c.path;
            if (c.error != 0) {
                EXPECT_EQ(status.error().code, static_cast<int>(c.error)) << c.path;
            }
        }
        EXPECT_EQ(present(tree.path(c.path)),
                  !c.deleted && c.path.find("missing") == std::string::npos)
            << c.path;
        ::SetFileAttributesA(tree.path("readonly.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_FALSE(deleteFile(""));
}

// The deleter keeps the folder of the last file: the next file of the same folder is
// removed there, any other from its own folder, whatever the lengths of the paths.
TEST(FileDeleter, EachFileGoesFromItsOwnFolder) {
    TempTree tree;
    tree.make({"a/x.tmp", "a/y.tmp", "b/x.tmp", "b/y.tmp", "ab/x.tmp", "a/c/x.tmp"});
    FileDeleter deleter;
    for (const char* file : {"a/x.tmp", "b/x.tmp", "a/y.tmp", "ab/x.tmp", "b/y.tmp", "a/c/x.tmp"}) {
        EXPECT_TRUE(deleter.deleteFile(tree.path(file))) << file;
        EXPECT_FALSE(present(tree.path(file))) << file;
    }
}

// The folder the deleter keeps is the one it opened, whatever its path names since: a
// folder put in its place meanwhile is left alone.
TEST(FileDeleter, AKeptFolderIsTheOneOpenedWhateverItsPathNamesSince) {
    TempTree tree;
    tree.make({"a/x.tmp", "a/y.tmp"});
    FileDeleter deleter;
    ASSERT_TRUE(deleter.deleteFile(tree.path("a/x.tmp")));
    ASSERT_TRUE(::MoveFileExA(tree.path("a").c_str(), tree.path("moved").c_str(), 0));
    tree.makeFile("a/y.tmp", "new");
    (void)deleter.deleteFile(tree.path("a/y.tmp"));
    EXPECT_EQ(test::readWholeFile(tree.path("a/y.tmp")), "new");
}

// Moving to the Recycle Bin writes outside the test's folder: into the user's Recycle
// Bin, which under Wine is the Linux trash of HOME. Only a throw-away HOME may take it.
class RecycleBin : public ::testing::Test {
protected:
    void SetUp() override {
        const char* throwaway = std::getenv("PELLMORA_THROWAWAY_HOME");
        if (!throwaway || std::string(throwaway) != "1")
            GTEST_SKIP() << "set PELLMORA_THROWAWAY_HOME=1 under a HOME that may be written";
    }
    // Where Wine's Recycle Bin keeps a file; nothing outside Wine.
    static std::optional<std::string> trashedCopy(const std::string& name) {
        const auto home = test::wineHomeFolder();
        if (!home) return std::nullopt;
        return *home + "\\.local\\share\\Trash\\files\\" + name;
    }
    TempTree tree;
};

TEST_F(RecycleBin, AFileMovesThereWholeAndLeavesItsFolder) {
    const std::string stamp = std::to_string(::GetTickCount());
    // The second name is beyond the ANSI code page (U+56DE U+6536, U+0443).
    for (const std::string& name :
         {"pellmora recycled " + stamp + ".tmp",
          "pellmora \xE5\x9B\x9E\xE6\x94\xB6 \xD1\x83" + stamp + ".tmp"}) {
        ASSERT_TRUE(test::makeFile(tree.path(name), "contents")) << name;
        EXPECT_TRUE(moveToTrash(tree.path(name))) << name;
        EXPECT_FALSE(test::exists(tree.path(name))) << name;
        if (const auto copy = trashedCopy(name)) {
            EXPECT_EQ(test::readWholeFile(*copy), "contents") << name;
            ::DeleteFileW(test::utf16(*copy).c_str());
        }
    }
}

// What a listed file's identity is, as the search records it.
FileIdentity identityOf(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(test::utf16(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info)) << path;
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
            FileKind::File};
}

// A file saved under a listed name after the listing is not the listed object: it stays.
TEST_F(RecycleBin, OnlyTheListedObjectMoves) {
    const std::string name = "pellmora listed " + std::to_string(::GetTickCount()) + ".tmp";
    ASSERT_TRUE(test::makeFile(tree.path(name), "listed"));
    const FileIdentity listed = identityOf(tree.path(name));
    ASSERT_TRUE(test::makeFile(tree.path("other.new"), "other"));
    ASSERT_TRUE(::MoveFileExW(test::utf16(tree.path("other.new")).c_str(),
                              test::utf16(tree.path(name)).c_str(), MOVEFILE_REPLACE_EXISTING));
    const Status refused = moveToTrash(tree.path(name), listed);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().notTheListedObject());
    EXPECT_EQ(test::readWholeFile(tree.path(name)), "other");

    EXPECT_TRUE(moveToTrash(tree.path(name), identityOf(tree.path(name))));
    EXPECT_FALSE(test::exists(tree.path(name)));
    if (const auto copy = trashedCopy(name)) {
        EXPECT_EQ(test::readWholeFile(*copy), "other");
        ::DeleteFileW(test::utf16(*copy).c_str());
    }
}

TEST_F(RecycleBin, NothingThereIsAFailure) {
    EXPECT_FALSE(moveToTrash(tree.path("missing.tmp")));
    EXPECT_FALSE(moveToTrash(""));
}

// The shell takes a path: while it works, no folder of that path can be renamed, so none
// can be swapped for a link.
TEST(RecycleBinPath, EveryFolderIsHeldAgainstRenamingUntilLetGo) {
    TempTree tree;
    tree.make({"a/b/c/x.tmp"});
    const auto path = win32::toLongPath(tree.path("a/b/c/x.tmp"), win32::DotNames::Refuse);
    ASSERT_TRUE(path);
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        auto held = std::make_unique<win32::OpenedParent>();
        ASSERT_TRUE(win32::holdParent(*path, *held));
        EXPECT_FALSE(::MoveFileExA(tree.path(folder).c_str(), tree.path("moved").c_str(), 0))
            << folder;
        held.reset();
        EXPECT_TRUE(::MoveFileExA(tree.path(folder).c_str(), tree.path("moved").c_str(), 0))
            << folder;
        ASSERT_TRUE(::MoveFileExA(tree.path("moved").c_str(), tree.path(folder).c_str(), 0));
    }
}

} // namespace
} // namespace pellmora::platform
