#include "ui/visible_text.h"

#include "platform/text.h"

#include <algorithm>

namespace pellmora::ui {

namespace {

bool writtenOut(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void appendWrittenOut(std::string& out, char32_t c) {
    switch (c) {
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

} // namespace

std::string visibleText(std::string_view text, char pathSeparator) {
    // Most paths are printable ASCII: a search shows thousands a second in the status line.
    const bool plain = std::all_of(text.begin(), text.end(), [&](char byte) {
        return byte >= 0x20 && byte < 0x7F && (byte != '\\' || pathSeparator == '\\');
    });
    if (plain) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const auto c = platform::decodeUtf8(text, pos);
        if (!c) {
            // Not UTF-8: the byte goes on as it is, for the toolkit to show as it does.
            out += text[pos++];
        } else if (*c == U'\\' && pathSeparator != '\\') {
            out += "\\\\";
        } else if (writtenOut(*c)) {
            appendWrittenOut(out, *c);
        } else {
            out.append(text, start, pos - start);
        }
    }
    return out;
}

} // namespace pellmora::ui
