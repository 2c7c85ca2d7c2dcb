// The programs start by raising their soft open-file limit to the hard one.
#include "platform/open_file_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

TEST(OpenFileLimit, TheSoftLimitIsRaisedToTheHardOne) {
    struct rlimit start {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &start), 0);
    if (start.rlim_max < 64) GTEST_SKIP() << "hard limit too low to lower the soft one";
    // In a child, so this process keeps its own limit.
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit low { 32, start.rlim_max };
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) ::_exit(99);
        raiseOpenFileLimit();
        struct rlimit now {};
        ::getrlimit(RLIMIT_NOFILE, &now);
        ::_exit(now.rlim_cur == start.rlim_max ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace pellmora::platform
