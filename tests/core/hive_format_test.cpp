/*
 * Checks the text form of a hive. serializeHive writes a header line, then each key as a bracketed
 * path after a blank line, with one line per value below it. parseHive reads that text back into a
 * Hive whose key and value lookups ignore ASCII case. Each value's written form depends on its
 * type and bytes, and the tests require every form to parse back to the same type and bytes.
 * Parsing fails as a whole on any malformed line, though a few looser spellings are read.
 */
#include "platform/hive_format.h"

#include <gtest/gtest.h>

namespace pellmora::platform {
namespace {

using namespace std::string_literals;

// The version line that must open any non-empty hive text; a missing header, another version or a
// blank line before it each make parseHive fail.
const std::string kHeader = "Pellmora hive 1\n";

// One value written alone under key K; what names the case in failure messages, and line is its
// exact expected text.
struct LineCase {
    const char* what;
    std::string name;
    RegValue value;
    std::string line;
};

// A string type whose bytes end in NUL is written quoted without that NUL: inner NULs, control
// bytes and 0x7f become \xNN, quote and backslash are escaped, and high bytes stay raw. A
// four-byte dword is read little-endian, so 20 4e 00 00 gives 00004e20. Everything else, strings
// lacking their final NUL included, falls back to hex(type) with the type in unpadded hex.
TEST(HiveFormat, WritesEachValueOnOneLineAndReadsItBackExactly) {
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
    // A fresh hive per case keeps the expected text to the header, a blank line, [K] and the one
    // value line; the reparsed value must match in type and bytes, not only in text.
    for (const auto& c : cases) {
        Hive hive;
        hive.set("K", c.name, c.value);
        const std::string text = serializeHive(hive);
        EXPECT_EQ(text, kHeader + "\n[K]\n" + c.line + "\n") << c.what;
        const auto parsed = parseHive(text);
        ASSERT_TRUE(parsed) << c.what;
        const RegValue* value = parsed->find("K", c.name);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->type, c.value.type) << c.what;
        EXPECT_EQ(value->data, c.value.data) << c.what;
    }
}

// Reserializing reproduces the text byte for byte, so key order, value order and a key with no
// values all survive.
TEST(HiveFormat, AWholeFileRoundTripsUnchanged) {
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
    EXPECT_TRUE(hive->hasKey("SYSTEM\\Empty"));
    ASSERT_NE(hive->find("SOFTWARE\\Microsoft\\IEX", "Count"), nullptr);
    EXPECT_EQ(hive->find("SOFTWARE\\Microsoft\\IEX", "Count")->data, "\x20\x4e\0\0"s);
}

// An empty file parses without a header; upper-case hex, a type such as hex(B) and a string
// spelled as hex(1) bytes are read. A key line's name runs to its last bracket, so [A\[b]] is the
// one key A\[b]. keys counts only bracketed keys, not their parents.
TEST(HiveFormat, AcceptsLooseButUnambiguousSpellings) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t keys;
    };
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

TEST(HiveFormat, RejectsTheWholeFileForAnyMalformedLine) {
    const std::pair<const char*, std::string> cases[] = {
        {"no header", "[A]\n\"V\"=\"x\"\n"},
        {"other version", "Pellmora hive 2\n"},
        {"blank line before header", "\n" + kHeader},
        {"CRLF line ends", "Pellmora hive 1\r\n[A]\r\n"},
        {"value before any key", kHeader + "\"V\"=\"x\"\n"},
        {"stray text", kHeader + "[A]\nV=x\n"},
        {"comment", kHeader + "; note\n[A]\n"},
        {"unterminated string", kHeader + "[A]\n\"V\"=\"x\n"},
        {"unterminated name", kHeader + "[A]\n\"V=\"x\"\n"},
        {"unknown escape", kHeader + "[A]\n\"V\"=\"\\n\"\n"},
        {"short hex escape", kHeader + "[A]\n\"V\"=\"\\x4\"\n"},
        {"raw control byte", kHeader + "[A]\n\"V\"=\"a\tb\"\n"},
        {"text after the value", kHeader + "[A]\n\"V\"=\"x\" \n"},
        {"blank before '='", kHeader + "[A]\n\"V\" =\"x\"\n"},
        {"blank after '='", kHeader + "[A]\n\"V\"= \"x\"\n"},
        {"no data", kHeader + "[A]\n\"V\"=\n"},
        {"unknown data form", kHeader + "[A]\n\"V\"=qword:0000000000000001\n"},
        {"dword of 7 digits", kHeader + "[A]\n\"V\"=dword:0004e20\n"},
        {"dword of 9 digits", kHeader + "[A]\n\"V\"=dword:000004e20\n"},
        {"dword not hex", kHeader + "[A]\n\"V\"=dword:0000zz20\n"},
        {"dword with sign", kHeader + "[A]\n\"V\"=dword:-0004e20\n"},
        {"hex without type", kHeader + "[A]\n\"V\"=hex:01\n"},
        {"hex with empty type", kHeader + "[A]\n\"V\"=hex():01\n"},
        {"hex type too long", kHeader + "[A]\n\"V\"=hex(100000000):01\n"},
        {"hex byte of 1 digit", kHeader + "[A]\n\"V\"=hex(3):1\n"},
        {"hex trailing comma", kHeader + "[A]\n\"V\"=hex(3):01,\n"},
        {"hex blank after comma", kHeader + "[A]\n\"V\"=hex(3):01, 02\n"},
        {"empty key", kHeader + "[]\n"},
        {"leading separator", kHeader + "[\\A]\n"},
        {"trailing separator", kHeader + "[A\\]\n"},
        {"empty component", kHeader + "[A\\\\B]\n"},
        {"unclosed key", kHeader + "[A\n"},
        {"same key twice, other case", kHeader + "[A\\b]\n[a\\B]\n"},
        {"same value twice, other case", kHeader + "[A]\n\"V\"=\"x\"\n\"v\"=\"y\"\n"},
    };
    for (const auto& [what, text] : cases)
        EXPECT_FALSE(parseHive(text)) << what;
}

// A path or name matching a stored one up to ASCII case replaces its data but keeps the first
// spelling, and a new key takes its parents' stored spelling, as Other shows.
TEST(HiveFormat, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
    Hive hive;
    hive.set("SOFTWARE\\Microsoft\\IEX", "BeginStr", {kRegSz, "1\0"s});
    hive.set("software\\MICROSOFT\\iex", "BEGINSTR", {kRegSz, "2\0"s});
    hive.set("software\\microsoft\\Other", "V", {kRegSz, "3\0"s});

    ASSERT_EQ(hive.keys().size(), 2u);
    EXPECT_EQ(hive.keys()[0].path, "SOFTWARE\\Microsoft\\IEX");
    ASSERT_EQ(hive.keys()[0].values.size(), 1u);
    EXPECT_EQ(hive.keys()[0].values[0].name, "BeginStr");
    EXPECT_EQ(hive.keys()[0].values[0].value.data, "2\0"s);
    EXPECT_EQ(hive.keys()[1].path, "SOFTWARE\\Microsoft\\Other"); // the keys above keep theirs

    // hasKey also answers for ancestors of a stored key, matched by whole components only.
    EXPECT_TRUE(hive.hasKey("Software"));
    EXPECT_TRUE(hive.hasKey("software\\microsoft"));
    EXPECT_FALSE(hive.hasKey("SOFTWARE\\Micro"));
    EXPECT_FALSE(hive.hasKey("SOFTWARE\\Microsoft\\IEX\\Sub"));
    // Only ASCII letters fold: the bytes of "É" and "é" differ.
    hive.set("K", "\xc3\x89", {kRegSz, "x\0"s});
    EXPECT_EQ(hive.find("k", "\xc3\xa9"), nullptr);
    EXPECT_NE(hive.find("k", "\xc3\x89"), nullptr);
}

} // namespace
} // namespace pellmora::platform
