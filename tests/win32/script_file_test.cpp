// Writing Del.bat: never through a reparse point, neither one at its name nor its folder.
#include "removal/cleanup_script.h"

#include "core/test_tree.h"
#include "platform/result.h"
#include "win32/wine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <windows.h>

namespace pellmora::removal {
namespace {

using test::TempTree;

bool isReparsePoint(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(test::utf16(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A symbolic link where the system lets an ordinary user make one (Windows in developer
// mode); Wine makes none.
bool makeLink(const std::string& link, const std::string& target, bool folder) {
    ::CreateSymbolicLinkW(test::utf16(link).c_str(), test::utf16(target).c_str(),
                          (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* unprivileged */);
    return isReparsePoint(link);
}

TEST(ScriptFile, ALinkAtTheNameIsReplacedNeverWrittenThrough) {
    TempTree tree;
    tree.make({"program/", "victim/"});
    tree.makeFile("victim/thesis.odt", "thesis");
    const std::string script = tree.path("program/Del.bat");
    if (!makeLink(script, tree.path("victim/thesis.odt"), false))
        GTEST_SKIP() << "no symbolic link to a file can be made here";
    writeScriptFile(script, "@echo off\r\n");
    EXPECT_EQ(test::readWholeFile(tree.path("victim/thesis.odt")), "thesis");
    EXPECT_FALSE(isReparsePoint(script));
    EXPECT_EQ(test::readWholeFile(script), "@echo off\r\n");
}

// A folder behind a reparse point: a link in the test's tree where the system lets us make
// one, else, under Wine, the folder the test prefix links to another.
std::optional<std::pair<std::string, std::string>> linkedFolder(const TempTree& tree) {
    tree.make({"real/"});
    if (makeLink(tree.path("link"), tree.path("real"), true))
        return std::pair(tree.path("link"), tree.path("real"));
    const auto wine = test::wineLinkedFolder();
    if (!wine || !isReparsePoint(wine->link)) return std::nullopt;
    return std::pair(wine->link, wine->target);
}

TEST(ScriptFile, AFolderThatIsAReparsePointIsRefused) {
    TempTree tree;
    const auto linked = linkedFolder(tree);
    if (!linked) GTEST_SKIP() << "no folder behind a reparse point to be had here";
    const auto& [folder, target] = *linked;
    const std::string script = folder + "\\Del.bat";
    try {
        writeScriptFile(script, "@echo off\r\n");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + script + "\". " +
                      platform::SystemError{ERROR_CANT_ACCESS_FILE}.message());
    }
    EXPECT_FALSE(test::exists(target + "\\Del.bat"));
}

TEST(ScriptFile, AMissingFolderIsNamedWithTheSystemsReason) {
    TempTree tree;
    const std::string missing = tree.path("no/such/folder/Del.bat");
    try {
        writeScriptFile(missing, "x");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + missing + "\". " +
                                             platform::SystemError{ERROR_PATH_NOT_FOUND}.message());
    }
}

} // namespace
} // namespace pellmora::removal
