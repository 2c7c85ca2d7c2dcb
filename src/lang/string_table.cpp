/*
 * Finds an id in the compiled string table by a linear scan, giving the first matching row's text
 * or an empty string.
 */
#include "lang/string_table.h"

#include "lang/string_rows.h"

#include <algorithm>

namespace pellmora::lang {

std::string loadString(std::int64_t id) {
    auto it = std::find_if(kStringTable.begin(), kStringTable.end(),
                           [id](const StringRow& row) { return row.id == id; });
    return it == kStringTable.end() ? std::string() : std::string(it->text);
}

} // namespace pellmora::lang
