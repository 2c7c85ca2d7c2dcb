#pragma once
// The language in force and how it is chosen.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pellmora::lang {

inline constexpr std::int32_t kSimplifiedChinese = 10000;
inline constexpr std::int32_t kEnglish = 20000;
inline constexpr std::int32_t kTraditionalChinese = 30000;
inline constexpr std::int32_t kJapanese = 40000;

// The language in force: selects the block of the string table.
extern std::int32_t LangBase;

// The text of row n (1 to 13) in the language in force, fetched afresh at every call.
std::string LangText(int n);

// The base that fits a system default language identifier: only Chinese of the PRC and
// of Taiwan have their own; everything else is English.
std::int32_t baseForLangId(std::uint16_t langId);
std::int32_t DefaultLanguageBase();

bool isKnownBase(std::int32_t base);

// A stored text that is not a valid integer value.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts a stored text to a 32-bit integer: leading blanks, one sign, then decimal
// digits, or hexadecimal digits behind "$", "x", "X", "0x" or "0X", and nothing after.
// Throws ConversionError "'<text>' is not a valid integer value" otherwise.
std::int32_t StrToInt(std::string_view text);

} // namespace pellmora::lang
