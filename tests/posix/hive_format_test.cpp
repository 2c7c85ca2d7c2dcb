/*
 * Tests the hive text format. serializeHive writes the header, then for each key a blank line, the
 * bracketed path, and one line per value. parseHive reads that back, accepts a few hand-edit
 * variants, and rejects the whole text on any bad line, reporting that line in HiveParseError.
 * Most tests round-trip: build or parse a hive, serialize it, parse again, and compare type and
 * bytes exactly. Hive is also checked for key and value names that ignore ASCII case but keep
 * their first spelling.
 */
#include "platform/posix/hive_format.h"

#include <gtest/gtest.h>

namespace pellmora::platform {
namespace {

using namespace std::string_literals;

const std::string kHeader = "Pellmora hive 1\n";

// One value and the exact line it serializes to, stored under key K.
struct LineCase {
    const char* what;
    std::string name;
    RegValue value;
    std::string line;
};

TEST(HiveFormat, WritesEachValueOnOneLineAndReadsItBackExactly) {
    // When the data ends in exactly one NUL, a string is written quoted without that NUL: quote
    // and backslash get a backslash, control bytes and 0x7f become lower-case \xNN, and bytes from
    // 0x80 up stay raw. A string without its final NUL is written as hex(type) so the bytes don't
    // change. A dword of 4 little-endian bytes prints as 8 digits, so \x20\x4e\0\0 gives 00004e20;
    // any other size falls back to hex(4).
    const LineCase cases[] = {
        {"plain string", "BeginStr", {kRegSz, "20000\0"s}, R"("BeginStr"="20000")"},
        {"NUL inside a string", "V", {kRegSz, "ab\0cd\0"s}, R"("V"="ab\x00cd")"},
        {"escapes", "V", {kRegSz, "q\"b\\x\n\t\x7f\0"s}, R"("V"="q\"b\\x\x0a\x09\x7f")"},
        {"non-UTF-8 bytes stay raw",
         "V",
         {kRegSz, "\xff\xfe\xc3\xa9\0"s},
         "\"V\"=\"\xff\xfe\xc3\xa9\""},
        {"empty string", "V", {kRegSz, "\0"s}, R"("V"="")"},
        {"expandable string",
         "Path",
         {kRegExpandSz, "%HOME%\\x\0"s},
         R"("Path"=expand:"%HOME%\\x")"},
        {"dword", "Count", {kRegDword, "\x20\x4e\0\0"s}, R"("Count"=dword:00004e20)"},
        {"dword, high byte last", "V", {kRegDword, "\x01\x02\x03\xff"s}, R"("V"=dword:ff030201)"},
        {"string without its NUL", "V", {kRegSz, "ab"}, R"("V"=hex(1):61,62)"},
        {"string with no bytes", "V", {kRegSz, ""}, R"("V"=hex(1):)"},
        {"expandable without NUL", "V", {kRegExpandSz, "a"}, R"("V"=hex(2):61)"},
        {"dword of 2 bytes", "V", {kRegDword, "\x01\x02"}, R"("V"=hex(4):01,02)"},
        {"binary", "Raw", {kRegBinary, "\0\x01\xff"s}, R"("Raw"=hex(3):00,01,ff)"},
        {"unknown type", "V", {0x12345678u, "\x7f"}, R"("V"=hex(12345678):7f)"},
        {"no type, no bytes", "V", {kRegNone, ""}, R"("V"=hex(0):)"},
        {"unnamed value", "", {kRegSz, "x\0"s}, R"(""="x")"},
        {"name with escapes", "a\"b\\c\n\xe9", {kRegSz, "x\0"s}, "\"a\\\"b\\\\c\\x0a\xe9\"=\"x\""},
    };
    for (const auto& c : cases) {
        Hive hive;
        hive.set("K", c.name, c.value);
        const std::string text = serializeHive(hive);
        // The key line is preceded by a blank line, and the value line ends the text with one
        // newline.
        EXPECT_EQ(text, kHeader + "\n[K]\n" + c.line + "\n") << c.what;
        const auto parsed = parseHive(text);
        ASSERT_TRUE(parsed) << c.what;
        // The lookup uses the case's own name, so the empty name and names with escapes must come
        // back byte for byte.
        const RegValue* value = parsed->find("K", c.name);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->type, c.value.type) << c.what;
        EXPECT_EQ(value->data, c.value.data) << c.what;
    }
}

TEST(HiveFormat, AWholeFileRoundTripsUnchanged) {
    // The text is already in serialized form, so serializing the parsed hive must reproduce it
    // byte for byte: the blank line before each key, the empty key, and the final newline.
    const std::string text = kHeader + R"(
[SOFTWARE\Microsoft\IEX]
"BeginStr"="20000"
"Path"=expand:"%HOME%\\x"
"Count"=dword:00004e20
"Raw"=hex(3):00,01,ff

[SYSTEM\Empty]

[SYSTEM\CurrentControlSet\Control\FontAssoc\Associated DefaultFonts]
"FontPackage"="Tahoma"
)";
    const auto hive = parseHive(text);
    ASSERT_TRUE(hive);
    EXPECT_EQ(serializeHive(*hive), text);
    // A key with no values is kept, not dropped.
    EXPECT_TRUE(hive->hasKey("SYSTEM\\Empty"));
    ASSERT_NE(hive->find("SOFTWARE\\Microsoft\\IEX", "Count"), nullptr);
    // The dword line parses back into its 4 little-endian bytes.
    EXPECT_EQ(hive->find("SOFTWARE\\Microsoft\\IEX", "Count")->data, "\x20\x4e\0\0"s);
}

TEST(HiveFormat, AcceptsLooseButUnambiguousSpellings) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t keys;
    };
    // The empty text is an empty hive even without a header. hex(B) reads its type in upper-case
    // hex as 0x0B. In "[A\[b]]", brackets inside the name are allowed and the line holds a single
    // key.
    const Case cases[] = {
        {"empty file", "", 0},
        {"header without newline", "Pellmora hive 1", 0},
        {"no blank lines, no final newline", kHeader + "[A]\n\"V\"=\"x\"\n[B]\n\"V\"=\"y\"", 2},
        {"upper-case hex digits", kHeader + "[A]\n\"V\"=dword:00004E20\n\"W\"=hex(B):0A,FF\n", 1},
        {"string written as hex", kHeader + "[A]\n\"V\"=hex(1):61,00\n", 1},
        {"brackets inside a key name", kHeader + "[A\\[b]]\n", 1},
    };
    for (const auto& c : cases) {
        const auto hive = parseHive(c.text);
        ASSERT_TRUE(hive) << c.what;
        EXPECT_EQ(hive->keys().size(), c.keys) << c.what;
    }
}

// A hand edit may escape any byte, 0xff too, with hex digits of either case.
TEST(HiveFormat, ReadsEveryByteFromItsHexEscape) {
    std::string every, lower, upper;
    for (int byte = 0; byte < 256; ++byte) {
        every += static_cast<char>(byte);
        // byte >> 4 picks the high digit and byte & 15 the low one, so 255 gives \xff and \xFF.
        lower += std::string("\\x") + "0123456789abcdef"[byte >> 4] + "0123456789abcdef"[byte & 15];
        upper += std::string("\\x") + "0123456789ABCDEF"[byte >> 4] + "0123456789ABCDEF"[byte & 15];
    }
    const auto hive =
        parseHive(kHeader + "[K]\n\"Lower\"=\"" + lower + "\"\n\"Upper\"=\"" + upper + "\"\n");
    ASSERT_TRUE(hive);
    for (const char* name : {"Lower", "Upper"}) {
        ASSERT_NE(hive->find("K", name), nullptr) << name;
        // A quoted string gets its terminating NUL back, so the data is all 256 bytes plus one
        // NUL.
        EXPECT_EQ(hive->find("K", name)->data, every + '\0') << name;
    }
}

TEST(HiveFormat, ReadsAHandEditedFileLikeTheFileItWasWrittenAs) {
    const std::string written = kHeader + R"(
[SOFTWARE\Microsoft\IEX]
"BeginStr"="20000"
"Count"=dword:00004e20

[SYSTEM\CurrentControlSet\Control\FontAssoc\Associated DefaultFonts]
"FontPackage"="Tahoma"
)";
    // clang-format off
    const std::pair<const char*, std::string> edits[] = {
        {"CRLF line ends", "Pellmora hive 1\r\n\r\n[SOFTWARE\\Microsoft\\IEX]\r\n"
                           "\"BeginStr\"=\"20000\"\r\n\"Count\"=dword:00004e20\r\n\r\n"
                           "[SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts]"
                           "\r\n\"FontPackage\"=\"Tahoma\"\r\n"},
        {"byte order mark", "\xef\xbb\xbf" + written},
        {"blanks around '=', at line ends and on empty lines",
         "Pellmora hive 1  \n \t\n[SOFTWARE\\Microsoft\\IEX]\n\"BeginStr\" = \"20000\"\t\n"
         "  \"Count\"\t=dword:00004e20\n\n"
         "[SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts]\n"
         "\"FontPackage\"= \"Tahoma\" \n"},
        {"blanks around key names",
         kHeader + "  [ SOFTWARE\\Microsoft\\IEX ]\n\"BeginStr\"=\"20000\"\n\"Count\"=dword:00004e20\n"
                   "[\tSYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts]  \n"
                   "\"FontPackage\"=\"Tahoma\"\n"},
        {"all at once, no final line end",
         "\xef\xbb\xbfPellmora hive 1\r\n[ SOFTWARE\\Microsoft\\IEX ] \r\n\"BeginStr\" = \"20000\"\r\n"
         "\"Count\" = dword:00004e20 \r\n"
         "[SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts]\r\n"
         "\"FontPackage\" = \"Tahoma\""},
    };
    // clang-format on
    for (const auto& [what, text] : edits) {
        const auto hive = parseHive(text);
        ASSERT_TRUE(hive) << what;
        EXPECT_EQ(serializeHive(*hive), written) << what;
    }
}

TEST(HiveFormat, RejectsTheWholeFileForAnyMalformedLineAndNamesIt) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;
    };
    const Case cases[] = {
        {"no header", "[A]\n\"V\"=\"x\"\n", 1},
        {"other version", "Pellmora hive 2\n", 1},
        {"blank line before header", "\n" + kHeader, 1},
        {"byte order mark twice", "\xef\xbb\xbf\xef\xbb\xbf" + kHeader, 1},
        {"value before any key", kHeader + "\"V\"=\"x\"\n", 2},
        {"stray text", kHeader + "[A]\nV=x\n", 3},
        {"comment", kHeader + "; note\n[A]\n", 2},
        {"unterminated string", kHeader + "[A]\n\"V\"=\"x\n", 3},
        {"unterminated name", kHeader + "[A]\n\"V=\"x\"\n", 3},
        {"unknown escape", kHeader + "[A]\n\"V\"=\"\\n\"\n", 3},
        {"short hex escape", kHeader + "[A]\n\"V\"=\"\\x4\"\n", 3},
        {"raw control byte", kHeader + "[A]\n\"V\"=\"a\tb\"\n", 3},
        {"lone CR inside a line", kHeader + "[A]\r\"V\"=\"x\"\n", 2},
        {"text after the value", kHeader + "[A]\n\"V\"=\"x\" y\n", 3},
        {"blank inside the data form", kHeader + "[A]\n\"V\"=dword: 00000001\n", 3},
        {"no data", kHeader + "[A]\n\"V\"=\n", 3},
        {"no '='", kHeader + "[A]\n\"V\" \"x\"\n", 3},
        {"unknown data form", kHeader + "[A]\n\"V\"=qword:0000000000000001\n", 3},
        {"dword of 7 digits", kHeader + "[A]\n\"V\"=dword:0004e20\n", 3},
        {"dword of 9 digits", kHeader + "[A]\n\"V\"=dword:000004e20\n", 3},
        {"dword not hex", kHeader + "[A]\n\"V\"=dword:0000zz20\n", 3},
        {"dword with sign", kHeader + "[A]\n\"V\"=dword:-0004e20\n", 3},
        {"hex without type", kHeader + "[A]\n\"V\"=hex:01\n", 3},
        {"hex with empty type", kHeader + "[A]\n\"V\"=hex():01\n", 3},
        {"hex type too long", kHeader + "[A]\n\"V\"=hex(100000000):01\n", 3},
        {"hex byte of 1 digit", kHeader + "[A]\n\"V\"=hex(3):1\n", 3},
        {"hex trailing comma", kHeader + "[A]\n\"V\"=hex(3):01,\n", 3},
        {"hex blank after comma", kHeader + "[A]\n\"V\"=hex(3):01, 02\n", 3},
        {"empty key", kHeader + "[]\n", 2},
        {"blank key", kHeader + "[ ]\n", 2},
        {"leading separator", kHeader + "[\\A]\n", 2},
        {"trailing separator", kHeader + "[A\\]\n", 2},
        {"empty component", kHeader + "[A\\\\B]\n", 2},
        {"unclosed key", kHeader + "[A\n", 2},
        {"same key twice, other case", kHeader + "[A\\b]\n\n[a\\B]\n", 4},
        {"same value twice, other case", kHeader + "[A]\n\"V\"=\"x\"\r\n\"v\"=\"y\"\r\n", 4},
    };
    for (const auto& c : cases) {
        HiveParseError error;
        EXPECT_FALSE(parseHive(c.text, &error)) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what;
        // Syntax errors carry an empty reason; only limit errors, tested next, fill it in.
        EXPECT_EQ(error.reason, "") << c.what;
    }
}

// A key path past the registry's limits refuses the whole file, and the error says which
// limit: a crafted hive can't make a reader build a key for every one of millions of parts.
TEST(HiveFormat, RejectsAKeyPathPastItsLimitsAndSaysWhich) {
    std::string deep = "A";
    // deep is "A" followed by 512 "\k" parts, making 513 levels. deep.substr(2) drops "A\",
    // leaving exactly 512 levels.
    for (int level = 1; level < 513; ++level) deep += "\\k";
    // "A\" plus 32765 bytes makes exactly 32767 bytes; the next case adds one more byte.
    const std::string longest = "A\\" + std::string(32765, 'n');
    struct Case {
        std::string path;
        const char* reason; // nullptr: the path is fine
    };
    const Case cases[] = {
        {deep.substr(2), nullptr},
        {deep, "a key path of more than 512 levels"},
        {longest, nullptr},
        {longest + "n", "a key path of more than 32767 bytes"},
    };
    for (const auto& c : cases) {
        HiveParseError error;
        const auto hive = parseHive(kHeader + "[A]\n[" + c.path + "]\n\"V\"=\"x\"\n", &error);
        // The path's size is streamed rather than the path, which can be tens of kilobytes long.
        EXPECT_EQ(hive.has_value(), c.reason == nullptr) << c.path.size();
        if (!c.reason) continue;
        EXPECT_EQ(error.line, 3u);
        EXPECT_EQ(error.reason, c.reason);
    }
}

// A hive holding many values in one key and many keys reads back whole. Its speed is measured
// by bench/hive_bench (16 MiB hives), not here.
TEST(HiveFormat, ReadsManyValuesAndKeys) {
    constexpr int kCount = 50000;
    std::string text = kHeader + "[K]\n";
    for (int i = 0; i < kCount; ++i) text += "\"V" + std::to_string(i) + "\"=\"x\"\n";
    // The subkeys follow the values of K, so keys()[0] is K and the keys keep the order they
    // appear in the file.
    for (int i = 0; i < kCount; ++i) text += "[K\\" + std::to_string(i) + "]\n";
    const auto hive = parseHive(text);
    ASSERT_TRUE(hive);
    EXPECT_EQ(hive->keys().size(), kCount + 1u);
    EXPECT_EQ(hive->keys()[0].values.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(hive->keys()[0].values[kCount - 1].name, "V" + std::to_string(kCount - 1));
    EXPECT_EQ(hive->keys()[kCount].path, "K\\" + std::to_string(kCount - 1));
}

TEST(HiveFormat, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
    Hive hive;
    hive.set("SOFTWARE\\Microsoft\\IEX", "BeginStr", {kRegSz, "1\0"s});
    // The same key and value in other case overwrite the data, but the first spelling of the key
    // and the name stays.
    hive.set("software\\MICROSOFT\\iex", "BEGINSTR", {kRegSz, "2\0"s});
    // The new key takes the stored spelling for its existing parts, "SOFTWARE\Microsoft", and
    // keeps its own last part, Other.
    hive.set("software\\microsoft\\Other", "V", {kRegSz, "3\0"s});

    ASSERT_EQ(hive.keys().size(), 2u);
    EXPECT_EQ(hive.keys()[0].path, "SOFTWARE\\Microsoft\\IEX");
    ASSERT_EQ(hive.keys()[0].values.size(), 1u);
    EXPECT_EQ(hive.keys()[0].values[0].name, "BeginStr");
    EXPECT_EQ(hive.keys()[0].values[0].value.data, "2\0"s);
    EXPECT_EQ(hive.keys()[1].path, "SOFTWARE\\Microsoft\\Other"); // the keys above keep theirs

    // hasKey is true for any ancestor of a stored key, matched part by part ignoring case. "Micro"
    // is only a prefix of a part, so it doesn't match.
    EXPECT_TRUE(hive.hasKey("Software"));
    EXPECT_TRUE(hive.hasKey("software\\microsoft"));
    EXPECT_FALSE(hive.hasKey("SOFTWARE\\Micro"));
    EXPECT_FALSE(hive.hasKey("SOFTWARE\\Microsoft\\IEX\\Sub"));
    // Only ASCII letters fold: the bytes of "É" and "é" differ.
    hive.set("K", "\xc3\x89", {kRegSz, "x\0"s});
    // The key name still ignores case, since k finds K; only the value name differs here.
    EXPECT_EQ(hive.find("k", "\xc3\xa9"), nullptr);
    EXPECT_NE(hive.find("k", "\xc3\x89"), nullptr);
}

} // namespace
} // namespace pellmora::platform
