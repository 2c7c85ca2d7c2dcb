/*
 * Tests SplitString, which cuts text at each separator and keeps empty pieces, and trimControl,
 * which strips blanks and control characters from both ends only.
 */
#include "search/split_string.h"

#include <gtest/gtest.h>

namespace pellmora::search {
namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

TEST(SplitString, CutsAtEverySeparatorKeepingEmptyPieces) {
    const SplitCase cases[] = {
        {"", {}},
        {",", {"", ""}},
        {"*.tmp,*.~*", {"*.tmp", "*.~*"}},
        {"*.tmp,", {"*.tmp", ""}},
        {",*.tmp", {"", "*.tmp"}},
        {"a,,b", {"a", "", "b"}},
        {"a, b ", {"a", " b "}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, ','), c.pieces) << c.text;
}

TEST(SplitString, TrimRemovesBlanksAndControlCharactersAtTheEndsOnly) {
    EXPECT_EQ(trimControl(" \t*.tmp, *.bak\r\n"), "*.tmp, *.bak");
    EXPECT_EQ(trimControl(" \x01 "), "");
    EXPECT_EQ(trimControl("\xC3\xA9"), "\xC3\xA9"); // bytes above 127 are no blanks
}

} // namespace
} // namespace pellmora::search
