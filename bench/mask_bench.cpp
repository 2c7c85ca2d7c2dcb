// Times 100 KB masks of the shapes that cost most over 50,000 names, then masks just long
// enough for the cache whose position sets rarely repeat, over names of 255 bytes, each
// through the cache and through the plain walk:
//   mask_bench [names] [mask bytes]
#include "search/mask.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Microseconds a name takes on average and at most, over all names, and the matches.
struct PerName {
    double average = 0;
    double slowest = 0;
    std::size_t matched = 0;
};

PerName timeEachName(const pellmora::search::Mask& mask, const std::vector<std::string>& names) {
    PerName result;
    for (const std::string& name : names) {
        const auto start = Clock::now();
        result.matched += mask.matches(name);
        const double took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        result.average += took / static_cast<double>(names.size());
        result.slowest = std::max(result.slowest, took);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t nameCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50000;
    std::mt19937 random(7);
    const auto randomText = [&](std::string_view from, std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
        return text;
    };
    // Names as a cache or temp folder holds them: mostly short, a few dots, a few long.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < nameCount; ++i) {
        const std::size_t stem =
            std::uniform_int_distribution<std::size_t>(1, i % 100 == 0 ? 200 : 24)(random);
        std::string name = randomText("abcdefghijklmnopqrstuvwxyz0123456789_-", stem);
        const int dots = std::uniform_int_distribution<int>(0, 3)(random);
        for (int d = 0; d < dots; ++d) name += "." + randomText("abcdefghijklmnopqrstuvwxyz", 3);
        names.push_back(name);
    }
    const std::size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100 * 1024;
    const auto repeat = [&](std::string_view unit) {
        std::string text;
        while (text.size() + unit.size() <= size) text += unit;
        return text;
    };
    struct Shape {
        const char* label;
        std::string mask;
    };
    const Shape shapes[] = {
        {"*.?", repeat("*.?")},
        {"*.*", repeat("*.*")},
        {"?*.", repeat("?*.")},
        {"??*", repeat("??*")},
        {"*?.*", repeat("*?.*")},
        {"mix *?.", randomText("*?.", size)},
        {"mix *?.ab", randomText("*?.ab", size)},
        {"mix *?.a-z", randomText("*?.*?.abcdefghijklmnopqrstuvwxyz", size)},
        {"*.tmp", "*.tmp"},
    };
    std::printf("%zu names\n", names.size());
    for (const Shape& shape : shapes) {
        const auto start = std::chrono::steady_clock::now();
        const pellmora::search::Mask mask(shape.mask);
        std::size_t matched = 0, matchedAgain = 0;
        for (const std::string& name : names) matched += mask.matches(name);
        const auto middle = std::chrono::steady_clock::now();
        // The same names again: what a name costs once the mask has met names like it.
        for (const std::string& name : names) matchedAgain += mask.matches(name);
        const std::chrono::duration<double> first = middle - start;
        const std::chrono::duration<double> again = std::chrono::steady_clock::now() - middle;
        std::printf("%-12s %7zu bytes  %6zu matched  %8.3f s, again %8.3f s%s\n", shape.label,
                    shape.mask.size(), matched, first.count(), again.count(),
                    matched == matchedAgain ? "" : "  ANSWERS DIFFER");
    }

    // Names of 255 bytes, as long as a name can be; every mask below is long enough to be
    // cached, so each runs once as it is and once through the plain walk.
    std::vector<std::string> longNames;
    for (std::size_t i = 0; i < std::min<std::size_t>(nameCount, 5000); ++i)
        longNames.push_back(randomText("abcdefghijklmnopqrstuvwxyz0123456789", 255));
    const auto questionMarks = [](std::size_t count) { return std::string(count, '?'); };
    const Shape dense[] = {
        {"*a+130?", "*a" + questionMarks(130)},
        {"*a+200?", "*a" + questionMarks(200)},
        {"*a?b+130?", "*a?b" + questionMarks(130)},
        {"*.?+128", repeat("*.?").substr(0, 3 * 128)},
    };
    std::printf("%zu names of 255 bytes    cached: us/name, slowest   plain: us/name, slowest\n",
                longNames.size());
    for (const Shape& shape : dense) {
        const pellmora::search::Mask cached(shape.mask);
        const pellmora::search::Mask plain(shape.mask, std::numeric_limits<std::size_t>::max());
        const PerName throughCache = timeEachName(cached, longNames);
        const PerName walked = timeEachName(plain, longNames);
        std::printf("%-12s %5zu bytes %6zu matched  %8.1f %10.1f  %8.1f %10.1f%s\n", shape.label,
                    shape.mask.size(), walked.matched, throughCache.average, throughCache.slowest,
                    walked.average, walked.slowest,
                    throughCache.matched == walked.matched ? "" : "  ANSWERS DIFFER");
    }
}
