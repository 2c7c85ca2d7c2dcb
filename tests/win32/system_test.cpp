// The process services on Windows: current directory, own path, system language.
#include "lang/language.h"
#include "platform/system.h"

#include "core/test_tree.h"
#include "win32/wine.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <windows.h>

namespace pellmora::platform {
namespace {

TEST(CurrentDirectory, FollowsASuccessfulChangeAndStaysOnAFailedOne) {
    test::TempTree tree;
    tree.make({"sub dir/"});
    const std::string before = currentDirectory();
    ASSERT_TRUE(setCurrentDirectory(tree.path("sub dir")));
    EXPECT_EQ(currentDirectory(), tree.path("sub dir"));
    const Status missing = setCurrentDirectory(tree.path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().hasReason()); // the system's, never a bare "false"
    EXPECT_EQ(currentDirectory(), tree.path("sub dir"));
    // A folder the ANSI code page can't name (U+76EE U+5F55, U+0443).
    const std::string unicode = tree.path("\xE7\x9B\xAE\xE5\xBD\x95 \xD1\x83");
    ASSERT_TRUE(test::makeFolder(unicode));
    ASSERT_TRUE(setCurrentDirectory(unicode));
    EXPECT_EQ(currentDirectory(), unicode);
    // A drive root is reported with its separator.
    ASSERT_TRUE(setCurrentDirectory("c:\\"));
    EXPECT_EQ(currentDirectory(), "c:\\");
    EXPECT_TRUE(setCurrentDirectory(before));
}

TEST(ExecutablePath, NamesThisProgram) {
    const std::string path = executablePath();
    EXPECT_TRUE(path.ends_with("\\core_tests.exe")) << path;
    EXPECT_NE(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Wine takes the system's language from the Linux locale it starts in.
TEST(SystemDefaultLangId, UnderWineInTheCLocaleIsEnglishOfTheUnitedStates) {
    const char* lang = std::getenv("LANG");
    const char* all = std::getenv("LC_ALL");
    if (!test::runsUnderWine() || all || !lang ||
        (std::string(lang) != "C" && std::string(lang) != "C.UTF-8"))
        GTEST_SKIP() << "needs Wine started with LANG=C";
    EXPECT_EQ(systemDefaultLangId(), 0x0409);
    EXPECT_EQ(lang::DefaultLanguageBase(), lang::kEnglish);
}

} // namespace
} // namespace pellmora::platform
