/*
 * Turns a path into a JSON value and a count of seconds into a quoted UTC timestamp for the JSON
 * Lines output. jsonText first runs isUtf8 over the bytes. Valid text becomes a quoted string with
 * escapes, and anything else becomes an array of byte values, so no byte is lost or replaced.
 */
#include "scan/json_lines.h"

#include <chrono>
#include <cstdio>

namespace pellmora::scan {

namespace {

// Whether text is well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 110xxxxx gives two, 1110xxxx three and 11110xxx
        // four. A stray continuation byte, or 0xF8 and above, gives 0 and fails.
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead byte's payload bits; for length 3, 0x7F >> 3 is 0x0F, the low
        // four bits.
        std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, which is below kLeast[2] of 0x80, so this overlong form
        // is refused.
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::string jsonText(std::string_view text) {
    std::string out;
    if (!isUtf8(text)) {
        out = "[";
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i != 0) out += ',';
            out += std::to_string(static_cast<unsigned char>(text[i]));
        }
        return out + "]";
    }
    out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonTime(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    // floor, not truncation: a negative time lands on the day before, with a non-negative time of
    // day.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[40];
    std::snprintf(text, sizeof text, "\"%04d-%02u-%02uT%02d:%02d:%02dZ\"", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

} // namespace pellmora::scan
