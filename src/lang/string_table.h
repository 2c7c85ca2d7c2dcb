#pragma once
// The four-language string table: the text of id base + row, base 10000 Simplified
// Chinese, 20000 English, 30000 Traditional Chinese, 40000 Japanese.
#include <cstdint>
#include <span>
#include <string_view>

namespace pellmora::lang {

struct StringRow {
    std::int32_t id;
    const char* text; // UTF-8
};

extern const std::span<const StringRow> kStringTable;

// The text of `id`, or the empty text for an id the table doesn't hold.
std::string_view loadString(std::int64_t id);

} // namespace pellmora::lang
