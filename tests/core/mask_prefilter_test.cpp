// The cheap byte checks that run before the full matcher, on the name or through the
// folder's index of first and last bytes, must never turn a match away: letters outside
// ASCII that fold into it, names shorter than the mask's letters, and names whose first or
// last bytes are not ASCII.
#include "search/builtin_masks.h"
#include "search/mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pellmora::search {
namespace {

TEST(MaskPrefilter, NeverRejectsAMatchAndStillRejectsTheRest) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.bas", "x.ba\xC5\xBF", true},      // long s (U+017F) folds to 's', at the end
        {"s*", "\xC5\xBFx", true},            // ... and at the start
        {"*.ba\xC5\xBF", "x.BAS", true},      // a mask letter outside ASCII that folds into it
        {"*.t\xC3\xA4", "x.T\xC3\x84", true}, // the mask's last letters outside ASCII
        {"*.tmp", "\xC3\xA4.tmp", true},      // the name's first bytes outside ASCII
        {"?.old", "\xC3\xA4.OLD", true},
        {"*.~*", "a.~", true}, // a required mark as the name's last byte
        {"*.TMP", "a.tmp", true},
        {"*.tmp", "tm", false},         // shorter than the mask's last letters
        {"chklist.*", "chklis", false}, // shorter than its first letters
        {"Thumbs.db", "thumbs.d", false},
        {"*.tmp", "a.tmp\xC3\xA4", false}, // not ASCII at the end: the full matcher decides
        {"*.~*", "a~.b", false},           // holds the mark, in the wrong place
        {"*.$*", "a.b$", false},
        {"~*.*", "\xC3\xA4~x", false},
        {"*.verylongext", "a.VERYLONGEXT", true}, // more letters than eight
        {"*.verylongext", "a.xerylongext", false},
        {"errorlog.txt", "errorlog.txt", true},
        {"errorlog.txt", "errorlOg.TXT\xC3\xA4", false},
    };
    std::vector<std::uint32_t> offered;
    for (const Case& c : cases) {
        const Mask mask(c.mask);
        EXPECT_EQ(mask.matches(c.name), c.matches) << c.mask << " / " << c.name;
        NameIndex alone;
        alone.add(c.name);
        alone.candidates(mask, offered);
        EXPECT_TRUE(!c.matches || offered.size() == 1u)
            << "the folder's index turns away " << c.name << " for " << c.mask;
    }
}

// A folder's names filed by first and last byte, and by the marks they hold: every name a
// mask matches is among the mask's candidates, each once and in the folder's order, and
// the names that can't match mostly are not.
TEST(MaskPrefilter, TheFolderIndexOffersEveryNameAMaskMatches) {
    const std::vector<std::string> names = {
        "a.tmp",        "B.TMP",     "x.ba\xC5\xBF", "\xC5\xBFx",
        "a.$x",         "b.$y",      "c.$$$",        "$",
        "~lock.doc",    "a.~",       "chklist.ms",   "CHKLIST.",
        "notes.txt",    "thumbs.db", "0abcdefg.nch", "x.tmp\xC3\xA4",
        "\xFF",         "a.b.c~",    "errorlog.txt", "plain",
        "dot.",         "..",        "x.?",          "a.@@@",
        "y.BA\xC5\xBF", // past the last full eight
    };
    NameIndex index;
    for (const std::string& name : names) index.add(name);
    std::vector<std::string> masks(kBuiltinMasks.begin(), kBuiltinMasks.end());
    for (const char* more :
         {"*.tmp", "*.~*", "*", "*.*", "*.", "?", "a*", "*$*", "*~", "\xC3\xA4*", "*.bas", "s*"})
        masks.emplace_back(more);
    std::vector<std::uint32_t> offered;
    std::size_t turnedAway = 0;
    for (const std::string& text : masks) {
        const Mask mask(text);
        index.candidates(mask, offered);
        EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end())) << text;
        EXPECT_EQ(std::adjacent_find(offered.begin(), offered.end()), offered.end()) << text;
        for (std::uint32_t k = 0; k < names.size(); ++k) {
            const bool isOffered = std::find(offered.begin(), offered.end(), k) != offered.end();
            EXPECT_TRUE(isOffered || !mask.matches(names[k])) << text << " / " << names[k];
        }
        turnedAway += names.size() - offered.size();
    }
    EXPECT_GT(turnedAway, masks.size() * names.size() / 2);
}

} // namespace
} // namespace pellmora::search
