/*
 * Chooses and applies the interface language: LangBase selects a block of string ids, LangText
 * adds a row and loads that string, and baseForLangId maps a system language identifier to a base.
 * StrToInt parses stored setting text into a 32-bit integer, with decimal limited to the signed
 * range and hexadecimal allowed all 32 bits.
 */
#include "lang/language.h"

#include "platform/string_resource.h"
#include "platform/system.h"

namespace pellmora::lang {

std::int32_t LangBase = kSimplifiedChinese;

// The sum is widened to 64 bits before the lookup; with English in force, row 5 loads id 20005.
std::string LangText(int n) { return platform::loadStringResource(std::int64_t{LangBase} + n); }

std::int32_t baseForLangId(std::uint16_t langId) {
    switch (langId) {
    case 0x0804: return kSimplifiedChinese;
    case 0x0404: return kTraditionalChinese;
    default: return kEnglish;
    }
}

std::int32_t DefaultLanguageBase() { return baseForLangId(platform::systemDefaultLangId()); }

bool isKnownBase(std::int32_t base) {
    return base == kSimplifiedChinese || base == kEnglish || base == kTraditionalChinese ||
           base == kJapanese;
}

namespace {

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void conversionError(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // At most one sign is taken; a second one fails later as a non-digit.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // An empty text, or one that ends after blanks, a sign or a prefix, has no digits and is
    // rejected.
    if (i == text.size()) conversionError(text);

    // Decimal stays within the signed range; hexadecimal may use all 32 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], hex);
        if (digit < 0) conversionError(text);
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checking after every digit stops the value from ever growing far beyond 32 bits.
        if (value > limit) conversionError(text);
    }
    // A negative value is negated in two's complement: "-2147483648" and "$FFFFFFFF" fit their
    // limits and give INT32_MIN and -1.
    const auto bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
    return static_cast<std::int32_t>(bits);
}

} // namespace pellmora::lang
