// The cheap byte checks that run before the full matcher, on the name or on its packed
// key, must never turn a match away: letters outside ASCII that fold into it, names
// shorter than the mask's letters, and names whose first or last bytes are not ASCII.
#include "search/mask.h"

#include <gtest/gtest.h>

#include <string>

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
        {"*.verylongext", "a.VERYLONGEXT", true}, // letters past the eight a key packs
        {"*.verylongext", "a.xerylongext", false},
        {"errorlog.txt", "errorlog.txt", true},
        {"errorlog.txt", "errorlOg.TXT\xC3\xA4", false},
    };
    for (const Case& c : cases) {
        const Mask mask(c.mask);
        EXPECT_EQ(mask.matches(c.name), c.matches) << c.mask << " / " << c.name;
        EXPECT_EQ(mask.matches(c.name, nameKey(c.name)), c.matches) << c.mask << " / " << c.name;
    }
}

} // namespace
} // namespace pellmora::search
