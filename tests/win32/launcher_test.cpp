// Writing a batch file beside a program and starting it hidden, as Clear system does.
// The script here is a harmless one that leaves a marker file; the real cleanup script
// is never run by a test.
#include "platform/launcher.h"
#include "removal/cleanup_script.h"

#include "core/test_tree.h"
#include "win32/wine.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <windows.h>

namespace pellmora::platform {
namespace {

using test::TempTree;

bool present(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A script that leaves "ran\r\n" in script-ran.txt beside itself. The command interpreter
// writes an echo's text and its line end as separate writes, so the marker is written
// under another name and renamed once closed: whoever sees the marker sees all of it.
// The launcher does not wait for the script, by design, so the test waits for the marker.
const char* const kMarkerScript = "@echo off\r\n"
                                  "echo ran> \"%~dp0script-ran.tmp\"\r\n"
                                  "ren \"%~dp0script-ran.tmp\" script-ran.txt\r\n";

// The marker's text once the script has left it; nothing if it never did.
std::optional<std::string> waitForMarker(const std::string& folder) {
    const std::string marker = folder + "\\script-ran.txt";
    for (int i = 0; i < 300; ++i) {
        if (present(marker)) return test::readWholeFile(marker);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// The stand-in program, built beside the test program.
std::string decoyProgram() {
    char self[MAX_PATH];
    const std::string path(self, ::GetModuleFileNameA(nullptr, self, MAX_PATH));
    return path.substr(0, path.find_last_of('\\') + 1) + "decoy_program.exe";
}

TEST(Launcher, StartsTheScriptInAFolderWithBlanksAndNothingItsPathCouldNameFirst) {
    TempTree tree;
    // Unquoted, "<root>\pell mora\Del.bat" would start "<root>\pell.exe" with the rest as
    // its arguments.
    ASSERT_TRUE(::CopyFileA(decoyProgram().c_str(), tree.path("pell.exe").c_str(), FALSE));
    const std::string executable = tree.path("pell mora/Tamrix.exe");
    tree.makeFile("pell mora/Tamrix.exe", "");
    const std::string script =
        removal::scriptPathBeside(executable, removal::ScriptPlatform::Windows);
    EXPECT_EQ(script, tree.path("pell mora/Del.bat"));
    removal::writeScriptFile(script, kMarkerScript);

    ASSERT_TRUE(startScript(script));
    EXPECT_EQ(waitForMarker(tree.path("pell mora")), "ran\r\n");
    // One process is started: the script ran, so the stand-in did not.
    EXPECT_FALSE(present(tree.path("decoy-ran.txt")));
}

// A folder the ANSI code page can't name: the script is written and started all the same.
TEST(Launcher, StartsTheScriptInAFolderOutsideTheAnsiCodePage) {
    TempTree tree;
    const std::string folder =
        tree.path("\xE6\xB8\x85\xE7\x90\x86 \xD1\x83"); // U+6E05 U+7406, U+0443
    ASSERT_TRUE(test::makeFolder(folder));
    const std::string script =
        removal::scriptPathBeside(folder + "\\Tamrix.exe", removal::ScriptPlatform::Windows);
    removal::writeScriptFile(script, kMarkerScript);
    ASSERT_TRUE(test::exists(script));
    ASSERT_TRUE(startScript(script));
    EXPECT_EQ(waitForMarker(folder), "ran\r\n");
}

TEST(Launcher, APathThatCannotBeStartedIsAFailure) {
    TempTree tree;
    EXPECT_FALSE(startScript(tree.path("missing/Del.bat")));
    EXPECT_FALSE(startScript(""));
}

} // namespace
} // namespace pellmora::platform
