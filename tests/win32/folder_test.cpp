// The Windows folder listing: attribute filters, drive roots and separators.
#include "platform/file_ops.h"
#include "platform/folder.h"
#include "search/walk.h"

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

// Adds attributes; false where the file system can't keep them.
bool addAttributes(const std::string& path, DWORD attributes) {
    // Reads the current attributes and ORs the new ones in, so bits already set stay set; for
    // example a file showing only FILE_ATTRIBUTE_ARCHIVE that gains FILE_ATTRIBUTE_HIDDEN is
    // written back with both.
    const DWORD old = ::GetFileAttributesA(path.c_str());
    if (old == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesA(path.c_str(), old | attributes))
        return false;
    // Reading the attributes back catches a file system that takes the call but drops the bits,
    // which the caller turns into a skip rather than a failure.
    return (::GetFileAttributesA(path.c_str()) & attributes) == attributes;
}

// Takes the vector by value and sorts the copy, since the walk and the expected lists need not
// come in the same order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(JoinPath, OneBackslashBetweenFolderAndNameAlsoAtADriveRoot) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"c:\\", "x.tmp", "c:\\x.tmp"},
        {"c:\\dir", "x.tmp", "c:\\dir\\x.tmp"},
        {"c:/dir/", "x.tmp", "c:/dir/x.tmp"},
        {"\\\\server\\share", "x.tmp", "\\\\server\\share\\x.tmp"},
        {"", "x.tmp", "\\x.tmp"},
    };
    // Each case names its folder on failure; the empty folder shows that a backslash is put in
    // front even with no folder at all.
    for (const auto& c : cases) EXPECT_EQ(joinPath(c.folder, c.name), c.path) << c.folder;
    EXPECT_EQ(pathSeparator(), '\\');
}

TEST(WindowsListing, HiddenAndSystemFilesListedSuchFoldersNotEnteredFoldersNeverListed) {
    TempTree tree;
    // folder.tmp matches the mask "*.tmp" by name, so the expectation below shows a folder is
    // entered but never listed itself: only its inner.tmp appears.
    tree.make({"plain.tmp", "hidden.tmp", "system.tmp", "both.tmp", "folder.tmp/inner.tmp",
               "hiddendir/in.tmp", "systemdir/in.tmp", "plaindir/in.tmp"});
    const std::pair<const char*, DWORD> attributes[] = {
        {"hidden.tmp", FILE_ATTRIBUTE_HIDDEN},
        {"system.tmp", FILE_ATTRIBUTE_SYSTEM},
        {"both.tmp", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"hiddendir", FILE_ATTRIBUTE_HIDDEN},
        {"systemdir", FILE_ATTRIBUTE_SYSTEM},
    };
    // One attribute the file system will not keep makes the expected list wrong, so the whole test
    // is skipped rather than run on part of the table.
    for (const auto& [name, attribute] : attributes) {
        if (!addAttributes(tree.path(name), attribute))
            GTEST_SKIP() << "this file system keeps no attribute " << attribute;
    }
    FakeSearchHost host;
    host.maskText = "*.tmp";
    ASSERT_TRUE(search::WalkFolder(host, tree.root()));
    // hiddendir/in.tmp and systemdir/in.tmp are missing here because such folders are not entered,
    // while hidden.tmp, system.tmp and both.tmp are still listed.
    EXPECT_EQ(sorted(host.found),
              sorted({tree.path("plain.tmp"), tree.path("hidden.tmp"), tree.path("system.tmp"),
                      tree.path("both.tmp"), tree.path("folder.tmp/inner.tmp"),
                      tree.path("plaindir/in.tmp")}));
}

// A folder behind a reparse point, holding a file named `marker`: a symbolic link made
// in the test's tree where the system lets us, else, under Wine, the folder the test
// prefix links to another, which Wine shows as a reparse point.
struct LinkedFolder {
    std::string parent;
    std::string name;
    std::string markerViaLink;
    std::string markerDirect;
};

std::optional<LinkedFolder> makeLinkedFolder(const TempTree& tree, const std::string& marker) {
    tree.make({"real/" + marker});
    ::CreateSymbolicLinkA(tree.path("link").c_str(), tree.path("real").c_str(),
                          SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */);
    // The result of CreateSymbolicLinkA is not checked; only a link that exists and carries
    // FILE_ATTRIBUTE_REPARSE_POINT is used.
    const DWORD attributes = ::GetFileAttributesA(tree.path("link").c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return LinkedFolder{tree.root(), "link", tree.path("link/" + marker),
                            tree.path("real/" + marker)};
    const auto wine = test::wineLinkedFolder();
    if (!wine) return std::nullopt;
    // Splits the Wine link at its last backslash into the folder to list and the entry name to
    // look for in it.
    const std::size_t cut = wine->link.find_last_of('\\');
    if (cut == std::string::npos) return std::nullopt;
    LinkedFolder linked{wine->link.substr(0, cut), wine->link.substr(cut + 1),
                        wine->link + "\\" + marker, wine->target + "\\" + marker};
    // The marker is made through the target, not the link; CREATE_NEW fails rather than reuse a
    // file already there, and that failure gives up on the linked folder.
    const HANDLE file = ::CreateFileA(linked.markerDirect.c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    ::CloseHandle(file);
    return linked;
}

TEST(WindowsListing, AReparsePointIsNeverEnteredNorDeletedThrough) {
    TempTree tree;
    const std::string marker = "pellmora-marker-" + std::to_string(::GetTickCount()) + ".tmp";
    const auto linked = makeLinkedFolder(tree, marker);
    if (!linked) GTEST_SKIP() << "no folder behind a reparse point to be had here";
    const auto folder = Folder::open(linked->parent);
    ASSERT_TRUE(folder);
    FolderEntries entries;
    EXPECT_TRUE(folder->read(entries));
    bool listed = false;
    // The link must still be listed, and flagged as a reparse point, even though it is never
    // entered.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries.name(i) != linked->name) continue;
        listed = true;
        EXPECT_TRUE(entries.has(i, kReparse));
    }
    EXPECT_TRUE(listed);
    // Opening the link as a folder is refused by the listing itself, so the error carries no
    // reason from the system.
    const auto child = folder->openChild(linked->name, false);
    ASSERT_FALSE(child);
    EXPECT_FALSE(child.error().hasReason()); // left out on purpose: no error of the system

    FakeSearchHost host;
    host.maskText = marker;
    // The mask is the marker's own name, so any hit reached through the link would show up as
    // markerViaLink.
    ASSERT_TRUE(search::WalkFolder(host, linked->parent));
    for (const auto& path : host.found) EXPECT_NE(path, linked->markerViaLink);
    EXPECT_FALSE(deleteFile(linked->markerViaLink));
    EXPECT_FALSE(moveToTrash(linked->markerViaLink));
    // Deleting through the target both cleans up and proves the refusals above left the marker in
    // place.
    EXPECT_TRUE(::DeleteFileA(linked->markerDirect.c_str()));
    // Only a link made in the test's tree is removed; the Wine folder pair is left as found.
    if (linked->name == "link") ::RemoveDirectoryA(tree.path("link").c_str());
}

TEST(WindowsListing, AFolderGivenWithItsSeparatorIsJoinedWithoutASecondOne) {
    TempTree tree;
    tree.make({"a.tmp", "sub/b.tmp"});
    FakeSearchHost host;
    host.maskText = "*.tmp";
    // A root already ending in a backslash must still give paths with a single separator.
    ASSERT_TRUE(search::WalkFolder(host, tree.root() + "\\"));
    EXPECT_EQ(sorted(host.found), sorted({tree.path("a.tmp"), tree.path("sub/b.tmp")}));
}

TEST(WindowsListing, DriveRootOpensAndListsNoDotEntriesFilesAndFoldersAreNotOpened) {
    auto root = Folder::open("c:\\");
    ASSERT_TRUE(root);
    FolderEntries entries;
    // An entry the root refuses to list ends the read; what came before it is enough.
    static_cast<void>(root->read(entries));
    ASSERT_GT(entries.size(), 0u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_NE(entries.name(i), ".");
        EXPECT_NE(entries.name(i), "..");
    }
    TempTree tree;
    tree.make({"file.tmp", "empty/"});
    // Each refusal carries the system's reason, in its words on one line.
    const auto notAFolder = Folder::open(tree.path("file.tmp"));
    ASSERT_FALSE(notAFolder);
    EXPECT_TRUE(notAFolder.error().hasReason()); // the listing's own reason, whichever it gives
    const auto missing = Folder::open(tree.path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().code == ERROR_FILE_NOT_FOUND ||
                missing.error().code == ERROR_PATH_NOT_FOUND)
        << missing.error().code;
    const std::string text = missing.error().message();
    EXPECT_FALSE(text.empty());
    // Searching from the last position tests only the final character: the message must not end in
    // a period or a line break.
    EXPECT_EQ(text.find_first_of(".\r\n", text.size() - 1), std::string::npos) << text;
    auto folder = Folder::open(tree.root());
    ASSERT_TRUE(folder);
    const auto fileChild = folder->openChild("file.tmp", false);
    ASSERT_FALSE(fileChild);
    // A file opened as a child folder is refused with ERROR_DIRECTORY, unlike Folder::open on a
    // file, which only needs to give some reason.
    EXPECT_EQ(fileChild.error().code, ERROR_DIRECTORY);
    auto empty = folder->openChild("empty", true);
    ASSERT_TRUE(empty);
    // The same entries object is reused, and the empty folder leaves it at zero, so a read
    // replaces what an earlier read held.
    EXPECT_TRUE(empty->read(entries));
    EXPECT_EQ(entries.size(), 0u);
    // A second read lists the folder anew.
    EXPECT_TRUE(folder->read(entries));
    // The root holds file.tmp and empty, giving 2; reading again still gives 2, not 4, so reads do
    // not pile up.
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(folder->read(entries));
    EXPECT_EQ(entries.size(), 2u);
}

} // namespace
} // namespace pellmora::platform
