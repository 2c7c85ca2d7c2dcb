// The cleanup script's launcher, with a harmless script of the test's own: the path is
// handed to the shell as an argument, never parsed as a command line.
#include "platform/launcher.h"

#include "core/test_tree.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace pellmora::platform {
namespace {

bool waitFor(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Launcher, RunsExactlyTheNamedScriptDetachedWithoutATerminal) {
    test::TempTree tree;
    // A folder name that a shell would split and expand.
    const std::string folder = "pell mora $(touch injected);`touch injected2` & x";
    tree.make({folder + "/"});
    const std::string marker = tree.path("marker");
    const std::string script = tree.path(folder + "/Del.sh");
    std::ofstream(script)
        << "{ [ -t 0 ] && echo tty || echo notty; cut -d' ' -f6 /proc/$$/stat; } > '" << marker
        << ".tmp'\nmv '" << marker << ".tmp' '" << marker << "'\n";
    ASSERT_TRUE(startScript(script));
    ASSERT_TRUE(waitFor(marker));
    std::ifstream in(marker);
    std::string terminal, session;
    in >> terminal >> session;
    EXPECT_EQ(terminal, "notty");
    EXPECT_NE(session, std::to_string(::getsid(0))); // a session of its own
    EXPECT_FALSE(std::filesystem::exists(tree.path(folder + "/injected")));
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_FALSE(std::filesystem::exists("injected2"));
}

} // namespace
} // namespace pellmora::platform
