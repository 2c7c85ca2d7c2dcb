/*
 * Converts between UTF-8 and UTF-16 by hand, in the form where an unpaired surrogate travels as
 * its own three bytes. toUtf16 decodes each code point with decodeUtf8 and stores it as one unit
 * or as a surrogate pair, refusing the whole text on the first bad point. toUtf8 joins an adjacent
 * high and low unit into one code point and encodes every point with appendUtf8.
 */
#include "platform/win32/wide.h"

#include "platform/text.h"

namespace pellmora::platform::win32 {
namespace {

constexpr bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Encodes one code point in 1 to 4 bytes chosen by its range; U+00E9 is below 0x800 and becomes C3
// A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::optional<std::wstring> toUtf16(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    bool afterHighSurrogate = false;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = decodeUtf8(utf8, pos, true);
        // A point that doesn't decode, or a NUL, fails the whole conversion, so no shortened name
        // is ever returned.
        if (!c || *c == 0) return std::nullopt;
        // Two surrogates in a row are one character, which has its own four-byte form.
        if (afterHighSurrogate && isLowSurrogate(*c)) return std::nullopt;
        afterHighSurrogate = isHighSurrogate(*c);
        // Above 0xFFFF the point becomes a pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and
        // 0xDE00.
        if (*c >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((*c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(*c);
        }
    }
    return wide;
}

std::string toUtf8(std::wstring_view utf16) {
    std::string utf8;
    // Three bytes per unit is the most any unit needs; a pair takes four bytes for two units.
    utf8.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // Casting through char16_t keeps each unit within 0..0xFFFF whatever the signedness of
        // wchar_t.
        const char32_t unit = static_cast<char16_t>(utf16[i]);
        if (isHighSurrogate(unit) && i + 1 < utf16.size() &&
            isLowSurrogate(static_cast<char16_t>(utf16[i + 1]))) {
            const char32_t next = static_cast<char16_t>(utf16[++i]);
            appendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        } else {
            appendUtf8(utf8, unit); // a lone surrogate keeps its own three bytes
        }
    }
    return utf8;
}

} // namespace pellmora::platform::win32
