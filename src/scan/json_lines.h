#pragma once
// The pieces of pellmora-scan's JSON Lines: a path as a JSON value, a time in ISO 8601.
#include <cstdint>
#include <string>
#include <string_view>

namespace pellmora::scan {

// A JSON string of the text when it is valid UTF-8; else an array of its bytes as numbers
// (0-255), so a name that is not UTF-8 keeps every byte.
std::string jsonText(std::string_view text);

// Seconds since 1970-01-01 UTC as "YYYY-MM-DDTHH:MM:SSZ", quoted.
std::string jsonTime(std::int64_t seconds);

} // namespace pellmora::scan
