/*
 * Checks the cleanup script each platform writes, against fixture files and the designed Windows
 * line lengths. It also checks where the script's path lands beside an executable. The last test
 * covers how writing the script replaces an old file, and the error text when the file can't be
 * created.
 */
#include "removal/cleanup_script.h"

#include "test_fixtures.h"
#include "test_tree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pellmora::removal {
namespace {

// Opened in binary so line ends come back as written; a file that fails to open reads as an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each platform's script, whole, against a file holding its exact bytes: a changed
// character, blank or line end anywhere shows here.
TEST(CleanupScript, EachPlatformsScriptIsItsFixtureByteForByte) {
    struct Case {
        ScriptPlatform platform;
        std::string_view name;
        std::size_t size;
    };
    const Case cases[] = {
        {ScriptPlatform::Windows, "Del.bat", 610},
        {ScriptPlatform::Linux, "Del.sh", 1326},
    };
    for (const Case& c : cases) {
        const std::string_view fixture = test::fixtureBytes(c.name);
        // The fixture's own size is checked separately, so a fixture re-saved with other line ends
        // fails here and not only as a script mismatch.
        EXPECT_EQ(fixture.size(), c.size) << c.name << ": the fixture itself";
        EXPECT_EQ(cleanupScriptName(c.platform), c.name);
        EXPECT_EQ(cleanupScriptBytes(c.platform), fixture) << c.name;
    }
}

// The Windows lines as designed: each ends in one blank, which counts in its length.
TEST(CleanupScript, WindowsLinesHaveTheirDesignedLengths) {
    const auto lines = cleanupScriptLines(ScriptPlatform::Windows);
    ASSERT_EQ(lines.size(), 15u);
    const std::size_t lengths[] = {33, 33, 33, 33, 33, 33, 40, 28, 35, 42, 36, 35, 73, 53, 40};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), lengths[i]) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(' ')) << lines[i];
    }
}

TEST(CleanupScript, PathBesideTheExecutable) {
    EXPECT_EQ(scriptPathBeside("/opt/pell mora/bin/pellmora", ScriptPlatform::Linux),
              "/opt/pell mora/bin/Del.sh");
    EXPECT_EQ(scriptPathBeside("C:\\Program Files\\Tamrix.exe", ScriptPlatform::Windows),
              "C:\\Program Files\\Del.bat");
    // A drive-relative path with no separator: the script's name replaces everything after the
    // colon.
    EXPECT_EQ(scriptPathBeside("C:Tamrix.exe", ScriptPlatform::Windows), "C:Del.bat");
    EXPECT_EQ(scriptPathBeside("D:\\Tamrix.exe", ScriptPlatform::Windows), "D:\\Del.bat");
}

TEST(CleanupScript, WriteReplacesAnOldFileAndReportsACreateFailure) {
    test::TempTree tree;
    const std::string path = tree.path("Del.sh");
    // The old file is far longer than the new text, so reading back exactly "new\n" shows the file
    // was truncated, not overwritten in place.
    tree.makeFile("Del.sh", std::string(5000, 'x'));
    writeScriptFile(path, "new\n");
    EXPECT_EQ(readFile(path), "new\n");
    // The folders don't exist, so the create fails and the error text can be checked.
    const std::string missing = tree.path("no/such/folder/Del.sh");
    try {
        writeScriptFile(missing, "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The reason is the system's own text (checked on each platform's tests).
        const std::string prefix = "Cannot create file \"" + missing + "\". ";
        EXPECT_TRUE(std::string(e.what()).starts_with(prefix)) << e.what();
        // Something must follow the prefix: the system's reason may not be empty.
        EXPECT_GT(std::string(e.what()).size(), prefix.size()) << e.what();
    }
}

} // namespace
} // namespace pellmora::removal
