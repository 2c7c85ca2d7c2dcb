#include "lang/string_table.h"

#include <algorithm>

namespace pellmora::lang {

std::string_view loadString(std::int64_t id) {
    auto it = std::find_if(kStringTable.begin(), kStringTable.end(),
                           [id](const StringRow& row) { return row.id == id; });
    return it == kStringTable.end() ? std::string_view() : std::string_view(it->text);
}

} // namespace pellmora::lang
