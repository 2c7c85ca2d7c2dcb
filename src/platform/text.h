#pragma once
// Small byte-text helpers both back ends and the core share: ASCII case, UTF-8 decoding
// and cutting a path into its names. Inline, since the mask matcher decodes every
// character of every name through them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform {

// Only A-Z change: a byte of a multi-byte character never does.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The code point that starts at text[pos], moving pos past it. Nothing, and pos left
// where it was, for bytes that don't start a well-formed sequence: overlong forms,
// anything above U+10FFFF, a cut-off sequence, and a surrogate unless `surrogates`
// allows it (a lone UTF-16 surrogate written as its own three bytes, as WTF-8 does).
inline std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos,
                                          bool surrogates = false) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF; // allowed range of the second byte
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;                 // no overlong forms
        if (lead == 0xED && !surrogates) high = 0x9F; // ED A0..BF: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return std::nullopt;
    }
    if (length > text.size() - pos) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byteAt(pos + i);
        if (next < low || next > high) return std::nullopt;
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (next & 0x3F);
    }
    pos += length;
    return c;
}

// Whether the whole text is well-formed UTF-8 (no surrogates).
inline bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (!decodeUtf8(text, pos)) return false;
    return true;
}

// The names of a path in order, cut at any of `separators`; empty names (doubled,
// leading or trailing separators) are left out.
inline std::vector<std::string> pathNames(std::string_view path, std::string_view separators) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find_first_of(separators, start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace pellmora::platform
