// The console services on Windows.
#include "platform/console.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace pellmora::platform {
namespace {

struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, ClosedFile>;

// The C runtime's isatty takes every character device for a terminal; NUL is one.
TEST(IsTerminal, NeitherTheNulDeviceNorAFileIsOne) {
    const File null(std::fopen("NUL", "w"));
    ASSERT_TRUE(null);
    EXPECT_FALSE(isTerminal(null.get()));
    const File file(std::tmpfile());
    ASSERT_TRUE(file);
    EXPECT_FALSE(isTerminal(file.get()));
}

} // namespace
} // namespace pellmora::platform
