#include "search/mask.h"

#include <gtest/gtest.h>

#include <string>

namespace pellmora::search {
namespace {

struct MatchCase {
    std::string mask;
    std::string name;
    bool matches;
};

void expectCases(const std::vector<MatchCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(Mask(c.mask).matches(c.name), c.matches)
            << "mask \"" << c.mask << "\" name \"" << c.name << "\"";
    }
}

TEST(Mask, BuiltInMasks) {
    expectCases({
        {"*.log", "a.LOG", true},
        {"*.log", "log", false},
        {"*.log", "a.log.1", false},
        {"*.??$", "setup.$$$", true},
        {"*.??$", "x.ab$", true},
        {"*.??$", "file.b$", false}, // '?' before a letter must take it, so three are needed
        {"*.??$", "file.$", false},
        {"*.??$", "x.abc$", false},
        {"*.??$", "a.b.cd$", true},
        {"*.*~", "doc.txt~", true},
        {"*.*~", "doc.~", true},
        {"*.*~", "doc~", false},
        {"*.bak", "Report.BAK", true},
        {"*.bak", "report.bak.txt", false},
        {"chklist.*", "chklist", true},
        {"chklist.*", "CHKLIST.CHK", true},
        {"chklist.*", "chklist.a.b", true},
        {"chklist.*", "chklistx", false},
        {"chklist.*", "xchklist.chk", false},
        {"*.chk", "file0000.chk", true},
        {"*.chk", "file.chkd", false},
        {"*.fts", "a.fts", true},
        {"*.ftd", "a.ftd", true},
        {"*.gid", "a.gid", true},
        {"*.old", "config.old", true},
        {"*.old", "old", false},
        {"*.prv", "a.prv", true},
        {"*.err", "a.err", true},
        {"errorlog.txt", "ErrorLog.TXT", true},
        {"errorlog.txt", "errorlog.txt.bak", false},
        {"*.tmp", "a.tmp", true},
        {"*.tmp", "B.TMP", true},
        {"*.tmp", ".tmp", true},
        {"*.tmp", "a.tmp.bak", false},
        {"*.tmp", "report.tmpl", false},
        {"*.tmp", "tmp", false},
        {"~*.*", "~$doc.docx", true},
        {"~*.*", "~tmp", true},
        {"~*.*", "~", true},
        {"~*.*", "doc~.txt", false},
        {"*._mp", "setup._mp", true},
        {"*._mp", "setup.mp", false},
        {"*.dmp", "MEMORY.DMP", true},
        {"*.mch", "a.mch", true},
        {"*.$*", "x.$ab", true},
        {"*.$*", "x.$", true},
        {"*.$*", "x$.txt", false},
        {"*.$*", "x.a$", false},
        {"*.$$$", "setup.$$$", true},
        {"*.$$$", "setup.$$", false},
        {"*.@@@", "a.@@@", true},
        {"*.---", "a.---", true},
        {"*.---", "a.--", false},
        {"mscreate.dir", "MSCREATE.DIR", true},
        {"0???????.nch", "0123.nch", true},
        {"0???????.nch", "01234567.nch", true},
        {"0???????.nch", "0.nch", true},
        {"0???????.nch", "012345678.nch", false},
        {"0???????.nch", "1234.nch", false},
        {"imagedb.aid", "ImageDB.aid", true},
        {"Thumbs.db", "THUMBS.DB", true},
        {"Thumbs.db", "Thumbs.db.bak", false},
        {".pec2bac", ".pec2bac", true},
        {".pec2bac", "x.pec2bac", false},
        {".pec2bac", "pec2bac", false},
        {"*.~*", "doc.~tmp", true}, // the typed mask offered at start
        {"*.~*", "~doc.tmp", false},
    });
}

TEST(Mask, StarAndStarDotStarMatchEveryName) {
    for (const char* mask : {"*", "*.*", "**", "*.*."}) {
        for (const char* name : {"noext", ".hidden", "a.b.c", "x.", "~"})
            EXPECT_TRUE(Mask(mask).matches(name)) << mask << " " << name;
    }
}

TEST(Mask, DosWildcards) {
    expectCases({
        // '?' takes one character, or nothing at a dot or the end of the name.
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a??", "a", true},
        {"a??", "abcd", false},
        {"a?.txt", "a.txt", true},
        {"?", ".x", false},
        // A dot before a wildcard may also match nothing at the end of the name.
        {"a.?", "a", true},
        {"a.?", "a.b", true},
        {"a.?", "ab", false},
        // A star before a dot stops at the name's last dot; other stars do not.
        {"*.c.d", "a.b.c.d", true},
        {"a*.b", "a.x.b", true},
        {"a*x", "a.b.x", true},
        {"*.*.*", "127.0.0.1", true},
        {"*.*.*", "noext", true},
        {"*.?", "abc", true},
        {"*.?", "a.b", true},
        {"*.?", "a.bc", false},
        // Plain stars backtrack.
        {"*a*ab*abc", "aabaabcdadabdabc", true},
        {"*a*ab*abc", "aabaabcdadabdab", false},
        // Names ending in a dot (possible here, not on Windows): the end of the mask
        // counts the dot as taken.
        {"a?", "a.", true},
        {"a?", "a..", false},
    });
}

TEST(Mask, TrailingDotsAndBlanksAreDroppedAsFindFirstFileDoes) {
    // clang-format off
    expectCases({
        {"*.", "noext", true}, // a final "*." means "no extension"
        {"*.", ".hidden", false},
        {"*.", "a.txt", false},
        {"*.", "a.", true},
        {"a*.", "abc", true},
        {"a*.", "abc.txt", false},
        {"abc.", "abc", true},
        {"abc.", "abc.txt", false},
        {"abc..", "ABC", true},
        {"*.tmp.", "a.tmp", true},
        {"*.tmp ", "a.tmp", true},
        {"*.tmp ", "a.tmp ", false},
        {"a.*.", "a.b", true},
        {"a.*.", "a.b.c", false},
        {"*..", "noext", true}, // every final dot goes, and the star still knows of them
        {"*..", "a.txt", false},
        {"*. ", "a.txt", true}, // the mask ends in a blank, not a dot: plain "*" is left
        {"a?.", "ab", true},    // only a star turns into "no extension"
        {"a?.", "abc", false},
    });
    // clang-format on
}

TEST(Mask, CaseFoldingCoversCommonScripts) {
    // clang-format off
    expectCases({
        {"*.\xC3\x84RGER", "x.\xC3\xA4rger", true},             // Ä / ä
        {"\xC3\x9E", "\xC3\xBE", true},                          // Þ / þ
        {"\xC5\xB8", "\xC3\xBF", true},                          // Ÿ / ÿ
        {"\xC3\x97", "\xC3\xB7", false},                         // × is no letter
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x82\xC3\x93" "D\xC5\xB9", true}, // Łódź
        {"\xC4\x9E", "\xC4\x9F", true},                          // Ğ / ğ
        {"\xC5\xA0", "\xC5\xA1", true},                          // Š / š
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1", true},          // ΣΑ / σα
        {"\xCE\xA3", "\xCF\x82", true},                          // Σ / final ς
        {"\xCE\x86", "\xCE\xAC", true},                          // Ά / ά
        {"\xD0\x96\xD0\x81", "\xD0\xB6\xD1\x91", true},          // ЖЁ / жё
        {"\xD1\xA0", "\xD1\xA1", true},                          // Ѡ / ѡ
        {"\xD0\x96", "\xD0\xB7", false},                         // Ж / з
        {"stra\xC3\x9F" "e", "STRASSE", false},                  // ß has no one-letter partner
        {"?.txt", "\xC3\xA4.txt", true},                         // '?' takes a whole letter
    });
    // clang-format on
}

TEST(Mask, BytesThatAreNotUtf8CompareExactly) {
    const std::string raw = "\xFF\xFE.tmp";
    // clang-format off
    expectCases({
        {"*.tmp", raw, true},
        {raw, raw, true},
        {raw, "\xFE\xFF.tmp", false},
        {"\xC4.tmp", "\xC3\x84.tmp", false}, // a lone lead byte is not the letter
        {"\xC3\x84.tmp", "\xC3\xA4.tmp", true},
        {"??.tmp", raw, true},
        {"?.tmp", raw, false},
        {"\xC3", "\xC3\xA3", false},
        {"*\xA3", "\xC3\xA3", false}, // a continuation byte never splits a letter
        {"a", "\xE0\x81\x81", false},  // an overlong 'a' is three loose bytes
        {"???", "\xE0\x81\x81", true},
        {"?", "\xED\xA0\x80", false},  // so is an encoded surrogate
        {"???", "\xED\xA0\x80", true},
    });
    // clang-format on
}

TEST(Mask, MasksNoNameCanHoldMatchNothing) {
    // clang-format off
    const std::string masks[] = {
        "", ".", "..", "...", "  ", "a/b", "*/", "a\\b", "c:*.tmp", "a\"b", "*<", ">", "a|b",
        "a\tb", "\x01", "x\x1F", std::string("a\0b", 3),
    };
    // clang-format on
    for (const auto& mask : masks) {
        const Mask m(mask);
        EXPECT_TRUE(m.matchesNothing()) << mask;
        EXPECT_FALSE(m.matches("a")) << mask;
        EXPECT_FALSE(m.matches(mask)) << mask;
    }
    EXPECT_FALSE(Mask("*.tmp").matchesNothing());
    EXPECT_FALSE(Mask(" x").matchesNothing());
}

TEST(Mask, OneMaskServesManyNames) {
    const Mask mask("*.tmp");
    EXPECT_TRUE(mask.matches("a.tmp"));
    EXPECT_FALSE(mask.matches("a.txt"));
    EXPECT_TRUE(mask.matches("b.TMP"));
    EXPECT_FALSE(mask.matches(""));
}

// A matcher that backtracks into every star would not finish these.
TEST(Mask, ManyStarsStayLinear) {
    const std::string as(20000, 'a');
    EXPECT_FALSE(maskMatches("*a*a*a*a*a*b", as));
    EXPECT_TRUE(maskMatches("*a*a*a*a*a*b", as + "b"));
    EXPECT_FALSE(maskMatches("*?*?*?*?*?*b", as));

    std::string longMask; // well past the room kept on the stack
    for (int i = 0; i < 255; ++i) longMask += "a*";
    for (int i = 0; i < 150; ++i) longMask += "?*";
    EXPECT_TRUE(maskMatches(longMask, std::string(255, 'a')));
    EXPECT_FALSE(maskMatches(longMask, std::string(254, 'a')));
    EXPECT_TRUE(maskMatches(std::string(900, '?') + ".b", "xyz.b"));
}

// A name holds at most 255 characters, so a mask that needs more matches nothing, and a
// run of '?' longer than a name acts as one just longer than a name: long masks cost
// what short ones do and answer the same.
TEST(Mask, LongMasksAnswerAsTheirShortFormsDo) {
    const std::string q300(300, '?'), x253(253, 'x'), x254(254, 'x');
    const std::string stars(100000, '*');
    std::string starQuestions;
    for (int i = 0; i < 50000; ++i) starQuestions += "*?";
    struct Case {
        std::string mask;
        std::string name;
        bool matches;
    };
    const Case cases[] = {
        {std::string(255, 'a'), std::string(255, 'A'), true},
        {std::string(254, 'a') + "*", std::string(255, 'a'), true},
        {q300 + ".b", "xyz.b", true},
        {q300 + ".b", x253 + ".b", true},
        {q300 + "b", x254 + "b", false}, // the '?' take every character, "b" too
        {std::string(254, '?') + "b", x254 + "b", true},
        {q300, "abc", true},
        {q300, "a.b", false},
        {stars + ".tmp", "x.tmp", true},
        {stars + "a" + stars + "b" + stars, "xaxbx", true},
        {stars + "a" + stars + "b" + stars, "xbxax", false},
        // "*?*" acts as "?*": the '?' needs a character, or a dot to stand aside at.
        {"*?*x", "x", false},
        {"*?*x", ".x", true},
        {"*?*?*?*x", "abx", false},
        {"*?*?*?*x", "abcx", true},
        {"*?*?*?*x", "a.x", true},
        {"x*?*?*y", "xy", false},
        {starQuestions + "x", "a.bx", true},
        {starQuestions + "x", "a.x", false},
        {starQuestions + "x", "abx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mask(c.mask).matches(c.name), c.matches) << c.mask.substr(0, 40) << " " << c.name;

    std::string dots; // each ".?" needs a dot of the name before the final letter
    for (int i = 0; i < 255; ++i) dots += ".?";
    for (const std::string& mask :
         {std::string(256, 'a'), std::string(200, 'a') + "*" + std::string(56, 'b'), dots + "x",
          std::string(100000, 'x')})
        EXPECT_TRUE(Mask(mask).matchesNothing()) << mask.substr(0, 40);
    EXPECT_FALSE(Mask(dots).matchesNothing()); // trailing, they may match nothing at the end
}

} // namespace
} // namespace pellmora::search
