#include "removal/cleanup_script.h"

#include "test_tree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pellmora::removal {
namespace {

std::string nativeBytes(ScriptPlatform platform) {
    std::vector<std::string> lines;
    for (std::string_view line : cleanupScriptLines(platform)) lines.emplace_back(line);
    return cleanupScriptBytes(lines, platform);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CleanupScript, WindowsScriptIsTheFixedSixHundredTenBytes) {
    const auto lines = cleanupScriptLines(ScriptPlatform::Windows);
    ASSERT_EQ(lines.size(), 15u);
    const std::size_t lengths[] = {33, 33, 33, 33, 33, 33, 40, 28, 35, 42, 36, 35, 73, 53, 40};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), lengths[i]) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(' ')) << lines[i];
    }
    const std::string bytes = nativeBytes(ScriptPlatform::Windows);
    EXPECT_EQ(bytes.size(), 610u);
    EXPECT_TRUE(bytes.starts_with("del /f /s /q %systemdrive%\\*.tmp \r\n"));
    EXPECT_TRUE(bytes.ends_with("del /f /s /q \"%userprofile%\\recent\\*.*\" \r\n"));
    EXPECT_EQ(lines[9], "rd /s /q %windir%\\temp & md %windir%\\temp ");
}

TEST(CleanupScript, LinuxScriptHasFifteenLinesEndingInLineFeeds) {
    const auto lines = cleanupScriptLines(ScriptPlatform::Linux);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "find / -xdev -type f -iname '*.tmp' -delete");
    EXPECT_EQ(lines[10], "find \"$HOME/.mozilla/firefox\" \"${XDG_CONFIG_HOME:-$HOME/.config}/chromium\" "
                         "-mindepth 2 -maxdepth 2 -type f \\( -name 'cookies.sqlite*' -o -name "
                         "'Cookies*' \\) -delete");
    EXPECT_EQ(lines[11], "rm -f \"${XDG_DATA_HOME:-$HOME/.local/share}/recently-used.xbel\"");
    EXPECT_EQ(lines[14], "find \"${XDG_DATA_HOME:-$HOME/.local/share}/RecentDocuments\" -type f -delete");
    const std::string bytes = nativeBytes(ScriptPlatform::Linux);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 15);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("-delete\n"));
}

TEST(CleanupScript, PathBesideTheExecutable) {
    EXPECT_EQ(scriptPathBeside("/opt/pell mora/bin/pellmora", ScriptPlatform::Linux),
              "/opt/pell mora/bin/Del.sh");
    EXPECT_EQ(scriptPathBeside("C:\\Program Files\\Tamrix.exe", ScriptPlatform::Windows),
              "C:\\Program Files\\Del.bat");
    EXPECT_EQ(scriptPathBeside("C:Tamrix.exe", ScriptPlatform::Windows), "C:Del.bat");
    EXPECT_EQ(scriptPathBeside("D:\\Tamrix.exe", ScriptPlatform::Windows), "D:\\Del.bat");
}

TEST(CleanupScript, WriteReplacesAnOldFileAndReportsACreateFailure) {
    test::TempTree tree;
    const std::string path = tree.path("Del.sh");
    tree.makeFile("Del.sh", std::string(5000, 'x'));
    writeScriptFile(path, "new\n");
    EXPECT_EQ(readFile(path), "new\n");
    const std::string missing = tree.path("no/such/folder/Del.sh");
    try {
        writeScriptFile(missing, "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + missing + "\". No such file or directory");
    }
}

TEST(CleanupScript, ShortWriteIsAStreamWriteError) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(
        try { writeScriptFile("/dev/full", std::string(100000, 'x')); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Stream write error");
            throw;
        },
        std::runtime_error);
}

} // namespace
} // namespace pellmora::removal
