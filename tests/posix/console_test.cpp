/*
 * Checks two things about the platform port. isTerminal must say yes for a pseudo-terminal and no
 * for a pipe, /dev/null and a temporary file. Port calls that fail must carry the system's errno
 * value, while a question with an answer (whether a path is a folder) must come back as a value.
 * File closes each stream through a unique_ptr deleter. Streams opened before a failed ASSERT are
 * therefore still closed when the test returns early.
 */
#include "platform/console.h"

#include "core/test_tree.h"
#include "platform/open_file.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace pellmora::platform {
namespace {

// The deleter for File. unique_ptr calls it only for a stream that actually opened.
struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, ClosedFile>;

TEST(IsTerminal, OnlyATerminalIsOne) {
    // Opens a pseudo-terminal master. grantpt and unlockpt must both succeed before the slave
    // named by ptsname can be opened. O_NOCTTY keeps the master from becoming the test's
    // controlling terminal.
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
    // fdopen hands the pipe's write end to the stream, so File's fclose closes it. The read end is
    // closed by hand.
    const File pipe(::fdopen(ends[1], "w"));
    EXPECT_FALSE(isTerminal(pipe.get()));
    ::close(ends[0]);
    // /dev/null is a character device but not a terminal, so it has to be reported as no terminal.
    const File null(std::fopen("/dev/null", "w"));
    EXPECT_FALSE(isTerminal(null.get()));
    const File file(std::tmpfile());
    EXPECT_FALSE(isTerminal(file.get()));
}

// Each port call that fails says why with the system's own code, and a question it can
// answer (is this a folder?) is no failure.
TEST(PortErrors, CarryTheSystemsReason) {
    test::TempTree tree;
    tree.make({"folder/", "file.txt"});
    const std::string missing = tree.path("missing");
    const std::string file = tree.path("file.txt");
    const std::string before = currentDirectory();
    // Each call runs while the array is built, in order, before any check. A call that does not
    // fail would have no error for .error() to return.
    const struct {
        const char* what;
        SystemError error;
        int code; // the system's
    } cases[] = {
        {"fullPath of a missing path", fullPath(missing).error(), ENOENT},
        {"isFolder of a missing path", isFolder(missing).error(), ENOENT},
        {"readFile of a missing file", readFile(missing).error(), ENOENT},
        {"readFile of a folder", readFile(tree.path("folder")).error(), EISDIR},
        {"setCurrentDirectory to a missing folder", setCurrentDirectory(missing).error(), ENOENT},
        {"setCurrentDirectory to a file", setCurrentDirectory(file).error(), ENOTDIR},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.code, c.code) << c.what;
    // Neither failed setCurrentDirectory may move the current directory.
    EXPECT_EQ(currentDirectory(), before);
    // Questions answered, not failures.
    const Result<bool> ofFile = isFolder(file);
    ASSERT_TRUE(ofFile);
    EXPECT_FALSE(*ofFile);
    const Result<bool> ofFolder = isFolder(tree.path("folder"));
    ASSERT_TRUE(ofFolder);
    EXPECT_TRUE(*ofFolder);
    const Result<std::string> content = readFile(file);
    ASSERT_TRUE(content);
    // file.txt, made by the tree without explicit content, reads back as "x".
    EXPECT_EQ(*content, "x");
}

} // namespace
} // namespace pellmora::platform
