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
#include <windows.h>

namespace pellmora::platform {
namespace {

using test::TempTree;

bool present(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The command interpreter writes an echo's text and its line end as separate writes, so
// the test scripts write a marker under another name and rename it once closed: whoever
// sees the marker sees all of it. The launcher does not wait for the script, by design,
// so the tests wait for the marker.
const char* const kMarkerScript = "@echo off\r\n"
                                  "echo ran> \"%~dp0script-ran.tmp\"\r\n"
                                  "ren \"%~dp0script-ran.tmp\" script-ran.txt\r\n";

// The marker's text once a script has left it; nothing if it never did within 15 s.
std::optional<std::string> waitForMarker(const std::string& marker) {
    if (!test::waitFor([&] { return test::exists(marker); }, std::chrono::seconds(15)))
        return std::nullopt;
    return test::readWholeFile(marker);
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
    const ScriptFile file = removal::writeScriptFile(script, kMarkerScript);

    ASSERT_TRUE(startScript(file));
    EXPECT_EQ(waitForMarker(tree.path("pell mora/script-ran.txt")), "ran\r\n");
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
    const ScriptFile file = removal::writeScriptFile(script, kMarkerScript);
    ASSERT_TRUE(test::exists(script));
    ASSERT_TRUE(startScript(file));
    EXPECT_EQ(waitForMarker(folder + "\\script-ran.txt"), "ran\r\n");
}

// A file the system can't start (no program for its kind) is a failure, not a silent one.
TEST(Launcher, AFileThatCannotBeStartedIsAFailure) {
    TempTree tree;
    const ScriptFile file = removal::writeScriptFile(tree.path("Del.txt"), "text\r\n");
    EXPECT_FALSE(startScript(file));
}

// From the write until the script ends, nobody can put another file in its place, write
// to it or move its folder: what runs is what was written.
TEST(Launcher, TheWrittenScriptStaysAsWrittenUntilItEnds) {
    TempTree tree;
    tree.make({"program/"});
    const std::string script = tree.path("program/Del.bat");
    const std::string other = tree.path("other.bat");
    const std::string marker = tree.path("marker.txt");
    const auto markerScript = [&](const std::string& text) {
        // Waits a moment (ping counts seconds) so the swaps below meet a running script.
        return "@echo off\r\nping -n 3 127.0.0.1 > nul\r\necho " + text + "> \"" + marker +
               ".tmp\"\r\nren \"" + marker + ".tmp\" marker.txt\r\n";
    };
    ASSERT_TRUE(test::makeFile(other, markerScript("swapped")));
    const auto swaps = [&] {
        EXPECT_FALSE(::MoveFileExW(test::utf16(other).c_str(), test::utf16(script).c_str(),
                                   MOVEFILE_REPLACE_EXISTING))
            << "renamed over it";
        EXPECT_FALSE(::DeleteFileW(test::utf16(script).c_str())) << "removed";
        const HANDLE writer = ::CreateFileW(test::utf16(script).c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "opened to write";
        if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
        EXPECT_FALSE(::MoveFileW(test::utf16(tree.path("program")).c_str(),
                                 test::utf16(tree.path("moved")).c_str()))
            << "its folder moved";
    };
    {
        const ScriptFile file = removal::writeScriptFile(script, markerScript("written"));
        {
            SCOPED_TRACE("before the start");
            swaps();
        }
        ASSERT_TRUE(startScript(file));
    }
    {
        SCOPED_TRACE("while it runs");
        swaps();
    }
    EXPECT_EQ(waitForMarker(marker), "written\r\n");
}

} // namespace
} // namespace pellmora::platform
