#pragma once
// The four-language string table: the text of id base + row, base 10000 Simplified
// Chinese, 20000 English, 30000 Traditional Chinese, 40000 Japanese. Linux builds it
// into the program as data; Windows keeps it among the executable's string resources.
#include <cstdint>
#include <string>

namespace pellmora::lang {

// The UTF-8 text of `id`, or the empty text for an id the table doesn't hold.
std::string loadString(std::int64_t id);

} // namespace pellmora::lang
