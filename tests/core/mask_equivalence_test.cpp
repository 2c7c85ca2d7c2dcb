// Long masks answer through a cache of the position sets they reach, and a star with
// letters ("*.tmp") by the name's last bytes; every answer must be the one the plain walk
// over all positions gives, which a mask never sent through either takes.
#include "search/mask.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pellmora::search {
namespace {

// The plain walk: no mask is this long.
constexpr std::size_t kNeverCached = std::numeric_limits<std::size_t>::max();

// Every string of up to `longest` pieces drawn from `alphabet`.
std::vector<std::string> allStrings(const std::vector<std::string>& alphabet, std::size_t longest) {
    std::vector<std::string> all{""};
    for (std::size_t from = 0, length = 0; length < longest; ++length) {
        const std::size_t to = all.size();
        for (std::size_t i = from; i < to; ++i)
            for (const std::string& piece : alphabet) all.push_back(all[i] + piece);
        from = to;
    }
    return all;
}

// Short masks sent through the cache, each with one cache for all the names (and once
// more through a cache that keeps no room, and through caches that hand a name to the plain
// walk at its first or second new set), against
// every short name: stars, question marks, dots (final or not), letters in either case,
// a letter outside ASCII and a byte that is not UTF-8.
TEST(MaskCache, AnswersAsTheFullWalkOnEveryShortMaskAndName) {
    const auto masks = allStrings({"*", "?", ".", "a", "\xC3\xA9"}, 5);
    const auto names = allStrings({"A", ".", "b", "\xC3\x89", "\xFF"}, 5);
    for (const std::string& text : masks) {
        const Mask cached(text, 0);
        const Mask forgetful(text, 0, 0); // forgets at every new set
        const Mask handsOverAtOnce(text, 0, Mask::kCacheRoom, 0);
        const Mask handsOverAfterOne(text, 0, Mask::kCacheRoom, 1);
        const Mask plain(text, kNeverCached, Mask::kCacheRoom, Mask::kNewSetsPerName, false);
        const Mask usual(text);
        for (const std::string& name : names) {
            const bool expected = plain.matches(name);
            ASSERT_EQ(usual.matches(name), expected)
                << "usual \"" << text << "\" / \"" << name << "\"";
            ASSERT_EQ(cached.matches(name), expected)
                << "mask \"" << text << "\" name \"" << name << "\"";
            ASSERT_EQ(forgetful.matches(name), expected)
                << "forgetful \"" << text << "\" / \"" << name << "\"";
            ASSERT_EQ(handsOverAtOnce.matches(name), expected)
                << "hands over at once \"" << text << "\" / \"" << name << "\"";
            ASSERT_EQ(handsOverAfterOne.matches(name), expected)
                << "hands over after one \"" << text << "\" / \"" << name << "\"";
        }
    }
}

// Long masks of the shapes that used to cost most, and random mixes, against random
// names up to the longest a file name can be; also with a cache that keeps no room, and
// one that hands a name to the plain walk at its second new set.
TEST(MaskCache, AnswersAsTheFullWalkOnLongMasks) {
    std::mt19937 random(20261213);
    const auto pick = [&](std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const auto randomText = [&](std::string_view from, std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += pick(from);
        return text;
    };
    std::vector<std::string> masks;
    for (const std::string unit : {"*.?", "*.*", "?*.", "??*", "?.*", "*a?", ".?b*"}) {
        std::string repeated;
        while (repeated.size() < 600) repeated += unit;
        masks.push_back(repeated);
        masks.push_back(repeated + "x");
        masks.push_back("a" + repeated + ".b");
    }
    for (int i = 0; i < 60; ++i) masks.push_back(randomText("*?.*?.ab", 150 + 10 * i));
    for (int i = 0; i < 20; ++i) masks.push_back(randomText("*?.", 300) + randomText("ab.", 3));

    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i)
        names.push_back(randomText(
            "aAb.x", std::uniform_int_distribution<std::size_t>(1, i < 300 ? 30 : 255)(random)));
    NameIndex index;
    for (const std::string& name : names) index.add(name);
    std::vector<std::uint32_t> offered;
    std::size_t matched = 0, asked = 0;
    for (const std::string& text : masks) {
        const Mask cached(text);
        const Mask forgetful(text, Mask::kCachedFrom, 0); // forgets at every new set
        const Mask handsOver(text, Mask::kCachedFrom, Mask::kCacheRoom, 1);
        const Mask plain(text, kNeverCached, Mask::kCacheRoom, Mask::kNewSetsPerName, false);
        const Mask usual(text);
        index.candidates(cached, offered);
        for (std::uint32_t k = 0; k < names.size(); ++k) {
            const std::string& name = names[k];
            const bool expected = plain.matches(name);
            ASSERT_EQ(usual.matches(name), expected)
                << "usual \"" << text << "\" / \"" << name << "\"";
            ASSERT_TRUE(!expected || std::binary_search(offered.begin(), offered.end(), k))
                << "the folder's index turns away \"" << name << "\" for " << text;
            matched += expected;
            ++asked;
            ASSERT_EQ(cached.matches(name), expected)
                << "mask \"" << text << "\" name \"" << name << "\"";
            ASSERT_EQ(forgetful.matches(name), expected) << "forgetful " << text << " / " << name;
            ASSERT_EQ(handsOver.matches(name), expected) << "hands over " << text << " / " << name;
        }
    }
    // Both answers come up, so agreeing says something.
    EXPECT_GT(matched, asked / 100);
    EXPECT_LT(matched, asked - asked / 100);
}

} // namespace
} // namespace pellmora::search
