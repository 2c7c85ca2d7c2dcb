// The cleanup script's launcher, with harmless scripts of the test's own: the shell reads
// the very file written, through its descriptor, in a process of its own.
#include "platform/launcher.h"

#include "core/test_tree.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace pellmora::platform {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

bool waitFor(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A script that writes `text` to marker, whole (a temporary name, then a rename).
std::string markerScript(const std::string& marker, const std::string& text) {
    return "{ " + text + "; } > '" + marker + ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n";
}

ScriptFile writeScript(const std::string& path, const std::string& bytes) {
    auto file = ScriptFile::create(path);
    EXPECT_TRUE(file) << file.error().message();
    EXPECT_TRUE(file->write(bytes));
    EXPECT_TRUE(file->place());
    return std::move(*file);
}

TEST(Launcher, RunsTheScriptDetachedWithoutATerminalAndLeavesItInPlace) {
    test::TempTree tree;
    // A folder name that a shell would split and expand: the path is never a command.
    const std::string folder = "pell mora $(touch injected);`touch injected2` & x";
    tree.make({folder + "/"});
    ASSERT_EQ(::chmod(tree.path(folder).c_str(), 0755), 0);
    const std::string marker = tree.path("marker");
    const std::string script = tree.path(folder + "/Del.sh");
    const std::string bytes =
        "out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n" +
        markerScript(marker, "[ -t 0 ] && echo tty || echo notty; cut -d' ' -f6 /proc/$$/stat; "
                             "echo \"$out\" \"$err\"");
    {
        const ScriptFile file = writeScript(script, bytes);
        ASSERT_TRUE(startScript(file));
    }
    ASSERT_TRUE(waitFor(marker));
    std::ifstream in(marker);
    std::string terminal, session, out, err;
    in >> terminal >> session >> out >> err;
    EXPECT_EQ(terminal, "notty");
    EXPECT_NE(session, std::to_string(::getsid(0))); // a session of its own
    EXPECT_EQ(out, "/dev/null");
    EXPECT_EQ(err, "/dev/null");
    EXPECT_FALSE(fs::exists(tree.path(folder + "/injected")));
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists("injected2"));
    // The file written stays where it was put.
    EXPECT_EQ(contentOf(script), bytes);
}

// Whatever happens to the script's name between the write and the start, the file that
// was written is the one that runs.
TEST(Launcher, RunsTheFileWrittenNotWhatItsNameNamesAtTheStart) {
    const struct {
        const char* what;
        void (*swap)(const std::string& script, const std::string& other);
    } cases[] = {
        {"another file renamed over it",
         [](const std::string& script, const std::string& other) { fs::rename(other, script); }},
        {"a link to another file in its place",
         [](const std::string& script, const std::string& other) {
             fs::remove(script);
             fs::create_symlink(other, script);
         }},
        {"removed", [](const std::string& script, const std::string&) { fs::remove(script); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempTree tree;
        tree.make({"program/"});
        ASSERT_EQ(::chmod(tree.path("program").c_str(), 0755), 0);
        const std::string marker = tree.path("marker");
        const std::string script = tree.path("program/Del.sh");
        const std::string other = tree.path("other.sh");
        std::ofstream(other) << markerScript(marker, "echo swapped");
        const ScriptFile file = writeScript(script, markerScript(marker, "echo written"));
        c.swap(script, other);
        ASSERT_TRUE(startScript(file));
        ASSERT_TRUE(waitFor(marker));
        EXPECT_EQ(contentOf(marker), "written\n");
    }
}

} // namespace
} // namespace pellmora::platform
