// What a hive file loads as: no file yet (an empty hive), a file no write may replace
// (neither a hive nor unusable), or a file to set aside as unusable.
#include "platform/posix/hive_file.h"

#include "core/test_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace pellmora::platform {
namespace {

using test::TempTree;

const std::string kHeader = "Pellmora hive 1\n";

TEST(HiveFile, EachKindOfEntryInTheHivesPlaceLoadsAsWhatItIs) {
    enum class Loads { Empty, Hive, Unreadable, Unusable };
    struct Case {
        const char* what;
        std::function<void(const TempTree&)> setUp;
        std::string file;
        Loads loads;
        HiveParseError unusable = {};
    };
    // A line of blanks counts as an empty line, so these are hives of exactly the size.
    const std::string hive = kHeader + "[A]\n";
    const std::string atLimit = hive + std::string(kMaxHiveSize - hive.size(), ' ');
    const Case cases[] = {
        {"no file", [](const TempTree&) {}, "hive.reg", Loads::Empty},
        // As where the machine-wide store's folder can't be: nothing is stored there.
        {"a name on the way is a file", [](const TempTree& t) { t.make({"blocker"}); },
         "blocker/hive.reg", Loads::Empty},
        {"a hive", [&](const TempTree& t) { t.makeFile("hive.reg", hive); }, "hive.reg",
         Loads::Hive},
        {"a folder", [](const TempTree& t) { t.make({"hive.reg/"}); }, "hive.reg",
         Loads::Unreadable},
        {"a symbolic link, put there after the name was resolved",
         [](const TempTree& t) {
             t.makeFile("real.reg", kHeader);
             t.make({"hive.reg -> real.reg"});
         },
         "hive.reg", Loads::Unreadable},
        {"a FIFO, which must not hang the read",
         [](const TempTree& t) { ASSERT_EQ(mkfifo(t.path("hive.reg").c_str(), 0600), 0); },
         "hive.reg", Loads::Unreadable},
        {"no hive",
         [](const TempTree& t) { t.makeFile("hive.reg", kHeader + "[A\n"); },
         "hive.reg",
         Loads::Unusable,
         {2, ""}},
        {"16 MiB", [&](const TempTree& t) { t.makeFile("hive.reg", atLimit); }, "hive.reg",
         Loads::Hive},
        {"a byte more than 16 MiB",
         [&](const TempTree& t) { t.makeFile("hive.reg", atLimit + ' '); },
         "hive.reg",
         Loads::Unusable,
         {0, "larger than 16 MiB"}},
    };
    for (const Case& c : cases) {
        TempTree tree;
        c.setUp(tree);
        const LoadedHive loaded = loadHive(tree.path(c.file));
        EXPECT_EQ(loaded.hive.has_value(), c.loads == Loads::Empty || c.loads == Loads::Hive)
            << c.what;
        if (loaded.hive) {
            EXPECT_EQ(loaded.hive->keys().size(), c.loads == Loads::Hive ? 1u : 0u) << c.what;
        }
        ASSERT_EQ(loaded.unusable.has_value(), c.loads == Loads::Unusable) << c.what;
        if (!loaded.unusable) continue;
        EXPECT_EQ(loaded.unusable->line, c.unusable.line) << c.what;
        EXPECT_EQ(loaded.unusable->reason, c.unusable.reason) << c.what;
    }
}

} // namespace
} // namespace pellmora::platform
