// The desktop shortcut through the shell's link object, read back through IShellLinkW.
#include "desktop/shortcut.h"
#include "lang/language.h"
#include "platform/desktop_folder.h"
#include "platform/win32/shell_link.h"

#include "core/in_language.h"
#include "core/test_tree.h"
#include "win32/wine.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <objidl.h>
#include <shlobj.h>

namespace pellmora::platform::win32 {
namespace {

using test::TempTree;

constexpr DWORD kContexts = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;

struct ReadBack {
    std::string path, workingFolder, description, iconFile;
    int iconIndex = -1;
};

std::string utf8(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
    narrow.pop_back(); // the terminating NUL
    return narrow;
}

// Loads a .lnk file (a UTF-8 path) into a fresh link object and reads its fields as UTF-8.
std::optional<ReadBack> readLink(const std::string& file) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    std::optional<ReadBack> result;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(test::utf16(file).c_str(), STGM_READ))) {
        wchar_t text[MAX_PATH * 2] = {};
        ReadBack fields;
        link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        fields.path = utf8(text);
        link->GetWorkingDirectory(text, MAX_PATH * 2);
        fields.workingFolder = utf8(text);
        link->GetDescription(text, MAX_PATH * 2);
        fields.description = utf8(text);
        link->GetIconLocation(text, MAX_PATH * 2, &fields.iconIndex);
        fields.iconFile = utf8(text);
        result = fields;
    }
    if (persist) persist->Release();
    if (link) link->Release();
    ::CoUninitialize();
    return result;
}

std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShellLink, WritesTargetFolderDescriptionAndIconAndReplacesTheFileNextTime) {
    TempTree tree;
    tree.make({"desk/", "my apps/Tamrix.exe", "old/Tamrix.exe"});
    const auto desktop = [&] { return std::optional(tree.path("desk")); };
    const std::string target = tree.path("my apps/Tamrix.exe");
    saveShellLink(CLSID_ShellLink, kContexts, {tree.path("old/Tamrix.exe"), "\\Pellmora", "old"},
                  desktop);
    saveShellLink(CLSID_ShellLink, kContexts, {target, "\\Pellmora", "Pellmora"}, desktop);
    EXPECT_EQ(listing(tree.path("desk")), std::vector<std::string>{"Pellmora.lnk"});
    const auto link = readLink(tree.path("desk/Pellmora.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, target);
    EXPECT_EQ(link->workingFolder, tree.path("my apps/"));
    EXPECT_EQ(link->description, "Pellmora");
    EXPECT_EQ(link->iconFile, target);
    EXPECT_EQ(link->iconIndex, 0);
}

// Folders and texts the ANSI code page can't hold reach the link as they are.
TEST(ShellLink, KeepsPathsAndTextOutsideTheAnsiCodePage) {
    TempTree tree;
    const std::string apps =
        tree.path("\xE5\xBA\x94\xE7\x94\xA8 \xD1\x83");             // U+5E94 U+7528, U+0443
    const std::string desk = tree.path("\xE6\xA1\x8C\xE9\x9D\xA2"); // U+684C U+9762
    ASSERT_TRUE(test::makeFolder(apps));
    ASSERT_TRUE(test::makeFolder(desk));
    ASSERT_TRUE(test::makeFile(apps + "\\Tamrix.exe"));
    const std::string name = "\\Pellmora \xE6\xB8\x85\xE7\x90\x86";      // U+6E05 U+7406
    const std::string description = "\xE5\x9E\x83\xE5\x9C\xBE \xC5\x91"; // U+5783 U+573E, U+0151
    saveShellLink(CLSID_ShellLink, kContexts, {apps + "\\Tamrix.exe", name, description},
                  [&] { return std::optional(desk); });
    const auto link = readLink(desk + name + ".lnk");
    ASSERT_TRUE(link);
    // Wine writes the target's path into the file in the ANSI code page only.
    if (!test::runsUnderWine()) {
        EXPECT_EQ(link->path, apps + "\\Tamrix.exe");
    }
    EXPECT_EQ(link->workingFolder, apps + "\\");
    EXPECT_EQ(link->description, description);
    EXPECT_EQ(link->iconFile, apps + "\\Tamrix.exe");
}

TEST(ShellLink, ANameThatSelectsNoRowGivesALinkCalledDotLnk) {
    TempTree tree;
    tree.make({"desk/", "Tamrix.exe"});
    saveShellLink(CLSID_ShellLink, kContexts, {tree.path("Tamrix.exe"), "\\", ""},
                  [&] { return std::optional(tree.path("desk")); });
    EXPECT_EQ(listing(tree.path("desk")), std::vector<std::string>{".lnk"});
    const auto link = readLink(tree.path("desk/.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->description, "");
    EXPECT_EQ(link->workingFolder, tree.root() + "\\");
}

TEST(ShellLink, NoDesktopSavesNothingSilently) {
    TempTree tree;
    tree.make({"Tamrix.exe"});
    EXPECT_NO_THROW(saveShellLink(CLSID_ShellLink, kContexts,
                                  {tree.path("Tamrix.exe"), "\\Pellmora", ""},
                                  [] { return std::optional<std::string>(); }));
    EXPECT_EQ(listing(tree.root()), std::vector<std::string>{"Tamrix.exe"});
}

TEST(ShellLink, AnObjectThatCannotBeHadIsAnErrorWithTheSystemsWords) {
    const struct {
        CLSID linkClass;
        const char* what;
        std::string message;
        // clang-format off
    } cases[] = {
        // A class nobody registered; asked in-process only, as a local server would be
        // waited for in vain.
        {{0x6d1b5a43, 0x0c2e, 0x4b7f, {0x9a, 0x51, 0x3e, 0x2c, 0x71, 0x88, 0x0d, 0x14}},
         "unregistered class", oleErrorMessage(REGDB_E_CLASSNOTREG)},
        // The shell's drag-and-drop helper: an object, but no link.
        {{0x4657278a, 0x411b, 0x11d2, {0x83, 0x9a, 0x00, 0xc0, 0x4f, 0xd9, 0x18, 0xd0}},
         "object without IShellLinkW", "Interface not supported"},
    };
    // clang-format on
    TempTree tree;
    tree.make({"desk/"});
    for (const auto& c : cases) {
        try {
            saveShellLink(c.linkClass, CLSCTX_INPROC_SERVER, {tree.path("Tamrix.exe"), "\\P", ""},
                          [&] { return std::optional(tree.path("desk")); });
            ADD_FAILURE() << "no error: " << c.what;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message) << c.what;
        }
    }
    EXPECT_TRUE(listing(tree.path("desk")).empty());
}

TEST(OleErrorMessage, TheSystemsOneLineOrTheCode) {
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    std::string expected = text;
    ::LocalFree(text);
    expected.erase(expected.find_last_not_of(" .\r\n") + 1);
    EXPECT_EQ(oleErrorMessage(ERROR_ACCESS_DENIED), expected);
    EXPECT_EQ(oleErrorMessage(static_cast<HRESULT>(0x8badf00d)), "OLE error 8BADF00D");
}

TEST(DesktopFolder, IsAnExistingFolderWithoutATrailingSeparator) {
    const auto folder = desktopFolder();
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->back(), '\\');
    const DWORD attributes = ::GetFileAttributesA(folder->c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The whole road through the real desktop, which only a throw-away HOME may take.
TEST(CreateDesktopShortcut, PutsThePellmoraLinkOnTheDesktop) {
    const char* throwaway = std::getenv("PELLMORA_THROWAWAY_HOME");
    if (!throwaway || std::string(throwaway) != "1")
        GTEST_SKIP() << "set PELLMORA_THROWAWAY_HOME=1 under a HOME whose desktop may be written";
    TempTree tree;
    tree.make({"Tamrix.exe"});
    {
        test::InLanguage english;
        desktop::CreateDesktopShortcut(tree.path("Tamrix.exe"), "\\" + lang::LangText(1));
    }
    const std::string file = *desktopFolder() + "\\Pellmora.lnk";
    const auto link = readLink(file);
    ::DeleteFileA(file.c_str());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, tree.path("Tamrix.exe"));
    EXPECT_EQ(link->description, "Pellmora");
}

} // namespace
} // namespace pellmora::platform::win32
