#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, ClosedFile>;

TEST(IsTerminal, OnlyATerminalIsOne) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const File terminal(std::fopen(::ptsname(master), "w"));
    ASSERT_TRUE(terminal);
    EXPECT_TRUE(isTerminal(terminal.get()));
    ::close(master);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const File pipe(::fdopen(ends[1], "w"));
    EXPECT_FALSE(isTerminal(pipe.get()));
    ::close(ends[0]);
    const File null(std::fopen("/dev/null", "w"));
    EXPECT_FALSE(isTerminal(null.get()));
    const File file(std::tmpfile());
    EXPECT_FALSE(isTerminal(file.get()));
}

} // namespace
} // namespace pellmora::platform
