#pragma once
// The string table as data, generated from resources/strings.tsv.
#include <cstdint>
#include <span>

namespace pellmora::platform {

struct StringRow {
    std::int32_t id;
    const char* text; // UTF-8
};

extern const std::span<const StringRow> kStringTable;

} // namespace pellmora::platform
