#pragma once
// The program's own string resources: the four-language string table, the text of id
// base + row, base 10000 Simplified Chinese, 20000 English, 30000 Traditional Chinese,
// 40000 Japanese. Windows keeps them among the executable's string resources; Linux
// builds them into the program as data.
#include <cstdint>
#include <string>

namespace pellmora::platform {

// The UTF-8 text of `id`, or the empty text for an id the program doesn't hold.
std::string loadStringResource(std::int64_t id);

} // namespace pellmora::platform
