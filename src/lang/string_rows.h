#pragma once
// The string table as data, generated from resources/strings.tsv (Linux builds).
#include <cstdint>
#include <span>

namespace pellmora::lang {

struct StringRow {
    std::int32_t id;
    const char* text; // UTF-8
};

extern const std::span<const StringRow> kStringTable;

} // namespace pellmora::lang
