/*
 * Checks which key paths are accepted: isValidKeyPath judges the form of each component, and
 * checkKeyPath the limits on depth and total length.
 */
#include "platform/key_path.h"

#include <gtest/gtest.h>

#include <string>

namespace pellmora::platform {
namespace {

using namespace std::string_literals;

// Components split on backslash must be non-empty. Any byte below 0x20, or 0x7f, is refused, while
// slashes, blanks and non-ASCII bytes pass. The literal breaks after \x1f so B is not read into
// that escape.
TEST(KeyPath, BothStoresTakeOnlyPathsOfNonEmptyNamesWithoutControlBytes) {
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {"SOFTWARE\\Microsoft\\IEX", true}, {"A", true},         {"a b\\c.d", true},
        {"\xe5\xad\x97\\\xff", true},       {"A/B", true},
        {"", false},                        {"\\", false},       {"\\A", false},
        {"A\\", false},                     {"A\\\\B", false},   {"A\\B\\", false},
        {"A\x01", false},                   {"A\\\x1f" "B", false}, {"A\x7f", false},
        {"A\0B"s, false},                   {"A\tB", false},
    };
    // clang-format on
    for (const auto& [path, valid] : cases) EXPECT_EQ(isValidKeyPath(path), valid) << path;
}

TEST(KeyPath, DepthAndLengthAreCapped) {
    const auto levels = [](std::size_t count) {
        std::string path = "k";
        for (std::size_t i = 1; i < count; ++i) path += "\\k";
        return path;
    };
    const std::string longName(kMaxKeyPathLength - 2, 'n');
    const std::pair<std::string, KeyPathCheck> cases[] = {
        {levels(512), KeyPathCheck::Valid},       {levels(513), KeyPathCheck::TooDeep},
        {"A\\" + longName, KeyPathCheck::Valid},  {"A\\" + longName + "n", KeyPathCheck::TooLong},
        {levels(8000000), KeyPathCheck::TooLong},
    };
    for (const auto& [path, check] : cases)
        EXPECT_EQ(checkKeyPath(path), check) << path.size() << " bytes";
}

} // namespace
} // namespace pellmora::platform
