/*
 * Cuts text into pieces at a separator and strips bytes of code 32 or below from both ends; the
 * walk trims the typed mask text, then cuts it at commas.
 */
#include "search/split_string.h"

namespace pellmora::search {

std::vector<std::string> SplitString(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    for (std::size_t p = text.find(separator); p != std::string_view::npos;
         p = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, p - start));
        start = p + 1;
    }
    // The piece after the last separator: "a,b," gives "a", "b" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string_view trimControl(std::string_view text) {
    // Unsigned, so bytes above 127 count as text.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace pellmora::search
