/*
 * Checks the language layer: the number forms StrToInt takes and its error, the base picked for a
 * system language id, the rows of the string resources, and LangText, which reads the row for the
 * base in force.
 */
#include "lang/language.h"
#include "platform/string_resource.h"

#include <gtest/gtest.h>

namespace pellmora::lang {
namespace {

// Blanks and one sign may lead a decimal or a hex number marked by $, x, X, 0x or 0X. Hex takes
// the 32-bit pattern, so $FFFFFFFF is -1, and a sign negates it, so -$10 is -16.
TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
    // clang-format off
    const std::pair<const char*, std::int32_t> cases[] = {
        {"20000", 20000},    {" 30000", 30000},   {"   +30000", 30000}, {"-12", -12},
        {"$7530", 30000},    {"x7530", 30000},    {"X7530", 30000},    {"0x7530", 30000},
        {"0X7530", 30000},   {"-$10", -16},       {"0010", 10},        {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},        {"$FFFFFFFF", -1},
    };
    // clang-format on
    for (const auto& [text, value] : cases) EXPECT_EQ(StrToInt(text), value) << text;
}

// Trailing or inner text, tabs, a second sign, a sign after the hex mark, decimals outside int32
// and hex over 32 bits all throw ConversionError.
TEST(StrToInt, RejectsEverythingElseWithTheStoredTextInTheMessage) {
    const char* cases[] = {"",    " ",   "30000 ",     "abc", "2147483648", "-2147483649",
                           "$",   "0x",  "$1FFFFFFFF", "1e5", "12a",        "\t5",
                           "--5", "+ 5", "$-5",        "0x 5"};
    for (const char* text : cases) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

// Only the full ids 0x0804 and 0x0404 pick a Chinese base; other sublanguages and the neutral
// 0x0004 get English.
TEST(DefaultLanguage, OnlyChineseOfThePrcAndTaiwanHaveTheirOwnBase) {
    // clang-format off
    const std::pair<std::uint16_t, std::int32_t> cases[] = {
        {0x0804, kSimplifiedChinese}, {0x0404, kTraditionalChinese}, {0x0C04, kEnglish},
        {0x1004, kEnglish},           {0x1404, kEnglish},            {0x0411, kEnglish},
        {0x0409, kEnglish},           {0x0407, kEnglish},            {0x0004, kEnglish},
    };
    // clang-format on
    for (const auto& [id, base] : cases) EXPECT_EQ(baseForLangId(id), base) << std::hex << id;
}

// Rows 1 to 13 above each base hold text; neighbouring rows stay empty.
TEST(StringTable, HoldsThirteenRowsPerLanguageAndNothingElse) {
    for (std::int32_t base : {kSimplifiedChinese, kEnglish, kTraditionalChinese, kJapanese}) {
        for (int row = 1; row <= 13; ++row)
            EXPECT_FALSE(platform::loadStringResource(base + row).empty()) << base + row;
        for (int row : {0, 14, 15, 16, 9999})
            EXPECT_TRUE(platform::loadStringResource(base + row).empty()) << base + row;
    }
    // Ids past 16 bits must not wrap onto a row, as Windows resource ids would.
    for (std::int64_t id : {-1LL, 0LL, 1LL, 50001LL, 65535LL, 65536LL + 20001, (1LL << 32) + 20001})
        EXPECT_TRUE(platform::loadStringResource(id).empty()) << id;
}

// LangText reads LangBase at each call, and an unknown base gives empty text. Every check here is
// an EXPECT, so the restore below runs even after a failure.
TEST(LangText, FollowsTheLanguageInForceAtEachCall) {
    const auto saved = LangBase;
    LangBase = kEnglish;
    EXPECT_EQ(LangText(1) + LangText(2), "Pellmora2.4");
    EXPECT_EQ(LangText(9), "Del All "); // the trailing blank is part of the text
    EXPECT_EQ(LangText(12), "Defeated");
    EXPECT_TRUE(LangText(13).ends_with("/pro/htm.htm?id=44&name=Tamrix&L=en"));
    EXPECT_TRUE(LangText(13).starts_with("http://"));
    LangBase = kJapanese;
    EXPECT_EQ(LangText(3), "ディレクトリ");
    EXPECT_TRUE(LangText(13).ends_with("&L=jp"));
    LangBase = kTraditionalChinese;
    EXPECT_EQ(LangText(10), "清除系統垃圾");
    EXPECT_TRUE(LangText(13).ends_with("&L=tw"));
    LangBase = kSimplifiedChinese;
    EXPECT_EQ(LangText(4), "垃圾文件类型");
    EXPECT_TRUE(LangText(13).ends_with("&L=cn"));
    LangBase = 12345;
    EXPECT_EQ(LangText(1), "");
    LangBase = saved;
}

} // namespace
} // namespace pellmora::lang
