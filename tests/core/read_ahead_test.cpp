// Folders read ahead on worker threads give exactly the sequence of the walk that reads
// each folder when it comes to it (jobs 1), on every platform, whatever the tree's shape.
#include "platform/folder.h"
#include "search/read_ahead.h"
#include "search/walk.h"
#include "test_tree.h"
#include "walk_log.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace pellmora::search {
namespace {

using test::TempTree;
using test::walkLog;

struct Shape {
    const char* name;
    std::function<void(const TempTree&)> make;
};

std::string numbered(const char* stem, std::size_t i) { return stem + std::to_string(i); }

// Each level: a file, an empty side folder and the folder the chain goes on in.
void deepChain(const TempTree& tree, int levels) {
    std::string level;
    for (int i = 0; i < levels; ++i) {
        tree.make({level + "f.tmp", level + "e/"});
        level += "s/";
    }
}

void bushy(const TempTree& tree, const std::string& folder, int depth) {
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string sub = folder + numbered("b", i) + "/";
        tree.make({sub + numbered("x", i) + ".tmp", sub + "keep.txt"});
        if (depth > 0) bushy(tree, sub, depth - 1);
    }
}

// clang-format off
const Shape kShapes[] = {
    {"empty", [](const TempTree&) {}},
    {"deep", [](const TempTree& t) { deepChain(t, 60); }},
    {"wide", [](const TempTree& t) {
         for (std::size_t i = 0; i < 1500; ++i) t.make({numbered("w", i) + "/a.tmp"});
     }},
    {"bushy", [](const TempTree& t) { bushy(t, "", 3); }},
    {"empty folders", [](const TempTree& t) {
         for (std::size_t i = 0; i < 100; ++i) t.make({numbered("e", i) + "/in/"});
     }},
    {"hidden folders", [](const TempTree& t) {
         t.make({".hidden/no.tmp", ".hidden/deeper/no.tmp", "open/.h.tmp", "open/.inner/no.tmp",
                 "after/x.tmp"});
         for (const char* hidden : {".hidden", "open/.h.tmp", "open/.inner"}) t.hide(hidden);
     }},
    {"huge folders among small ones", [](const TempTree& t) {
         t.make({"a/small.tmp", "c/small.tmp"});
         for (std::size_t i = 0; i < 2 * platform::kFolderReadBatch + 7; ++i)
             t.makeFile("b/" + numbered("f", i) + ".tmp");
         for (std::size_t i = 0; i < platform::kFolderReadBatch; ++i) t.make({"d/" + numbered("s", i) + "/"});
     }},
};
// clang-format on

class ReadAheadShapes : public ::testing::TestWithParam<Shape> {};

INSTANTIATE_TEST_SUITE_P(WalkFolder, ReadAheadShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& instance) {
                             std::string name = instance.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_P(ReadAheadShapes, EveryJobCountGivesTheSequenceOfTheWalkWithoutWorkers) {
    TempTree tree;
    GetParam().make(tree);
    const auto reference = walkLog(tree.root(), 1);
    for (std::size_t jobs : {2, 16})
        EXPECT_EQ(walkLog(tree.root(), jobs), reference) << jobs << " jobs";
    EXPECT_EQ(walkLog(tree.root(), 0), reference) << "jobs chosen";
    // A walk left to choose reads ahead from the moment its disk shows slow, wherever in
    // the tree it is then.
    for (std::size_t slowAfter : {1, 2, 5, 40})
        EXPECT_EQ(walkLog(tree.root(), 0, 0, slowAfter), reference)
            << "slow after " << slowAfter << " reads";
    // A Stop part-way, at the same hit, ends both at the same point.
    for (std::size_t stopAfter : {1, 7, 100})
        EXPECT_EQ(walkLog(tree.root(), 8, stopAfter), walkLog(tree.root(), 1, stopAfter))
            << "stopped at hit " << stopAfter;
}

// The walk starts workers once its own reads show a slow disk: a few slow reads close
// together, as a cold disk gives, not the odd one a busy machine gives a warm cache.
// Each read is a letter: 's' slow (5 ms), 'f' fast (20 us), 'b' a big folder of 100,000
// entries read in 50 ms, which is fast for its size.
TEST(SlowDiskWatch, TellsAColdDiskFromAReadNowAndThenDelayed) {
    using namespace std::chrono_literals;
    const auto repeat = [](std::string_view unit, int times) {
        std::string reads;
        for (int i = 0; i < times; ++i) reads += unit;
        return reads;
    };
    struct Case {
        const char* what;
        std::string reads;
        bool slow;
    };
    const Case cases[] = {
        {"all from the cache", repeat("f", 1000), false},
        {"three slow reads in a row", "fffsss", true},
        {"three slow reads among sixteen", "s" + repeat("f", 7) + "s" + repeat("f", 6) + "s", true},
        {"a slow read now and then", repeat("s" + repeat("f", 9), 100), false},
        {"two slow reads close together, now and then", repeat("ss" + repeat("f", 20), 50), false},
        {"big folders at their usual speed", repeat("b", 100), false},
        {"slow once, then only fast: stays slow", "sss" + repeat("f", 100), true},
    };
    for (const Case& c : cases) {
        SlowDiskWatch watch(false);
        for (const char read : c.reads) {
            if (read == 'b')
                watch.read(50ms, 100000);
            else
                watch.read(read == 's' ? 5ms : 20us, 10);
        }
        EXPECT_EQ(watch.slow(), c.slow) << c.what;
    }
    EXPECT_TRUE(SlowDiskWatch(true).slow()) << "told so from the start";
}

} // namespace
} // namespace pellmora::search
