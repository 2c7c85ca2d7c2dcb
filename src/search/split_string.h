#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::search {

// Cuts text at every separator: n separators give n+1 pieces, empty ones included; an
// empty text gives no pieces. No piece is trimmed.
std::vector<std::string> SplitString(std::string_view text, char separator);

// Removes leading and trailing characters of code 32 or below.
std::string_view trimControl(std::string_view text);

} // namespace pellmora::search
