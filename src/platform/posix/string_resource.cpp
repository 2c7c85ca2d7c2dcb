// The string table on Linux: data built into the program from resources/strings.tsv.
#include "platform/string_resource.h"

#include "platform/posix/string_rows.h"

#include <algorithm>

namespace pellmora::platform {

std::string loadStringResource(std::int64_t id) {
    auto it = std::find_if(kStringTable.begin(), kStringTable.end(),
                           [id](const StringRow& row) { return row.id == id; });
    return it == kStringTable.end() ? std::string() : std::string(it->text);
}

} // namespace pellmora::platform
