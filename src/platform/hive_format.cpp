/*
 * Reads and writes the hive text described in the header, and keeps the hive as a list of keys in
 * the order they were first added, each with its values in the order set. Every lookup is a linear
 * scan that ignores ASCII case, so a duplicate is caught by asking before adding. parseHive walks
 * the text line by line and checks the header. It lets addKey refuse a repeated key and find
 * refuse a repeated value name, and it decodes each value with takeQuoted and parseData.
 * serializeHive goes the other way, through appendQuoted and formatData.
 */
#include "platform/hive_format.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace pellmora::platform {
namespace {

constexpr std::string_view kHeader = "Pellmora hive 1";
constexpr char kHexDigits[] = "0123456789abcdef";

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Splits on every '\' and keeps empty pieces, so "" gives one empty part and "A\B\" gives "A",
// "B", "". This is how isValidKeyPath spots empty components.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// True when `ancestor` is `path` itself or a key above it.
bool isAtOrAbove(std::string_view ancestor, std::string_view path) {
    // The prefix must end at a separator or at the end of path: "a\b" is above "A\B\C", but "A\B"
    // is not above "A\BC".
    if (path.size() < ancestor.size()) return false;
    if (!equalsIgnoringCase(ancestor, path.substr(0, ancestor.size()))) return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

// Lowercase, high nibble first, so 0x7f gives "7f".
void appendHexByte(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xf];
}

// Only the backslash, the quote and control bytes are escaped, so a tab becomes \x09; bytes of
// 0x80 and up are copied as they are.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (isControl(byte)) {
            out += "\\x";
            appendHexByte(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
}

bool endsWithNul(const std::string& data) {
    return !data.empty() && data.back() == '\0';
}

std::string formatData(const RegValue& value) {
    std::string out;
    const std::string& data = value.data;
    // A string type is written as text only when its data ends in NUL. That byte is left out of
    // the quotes, and parseData appends it again.
    if ((value.type == kRegSz || value.type == kRegExpandSz) && endsWithNul(data)) {
        if (value.type == kRegExpandSz) out += "expand:";
        appendQuoted(out, std::string_view(data).substr(0, data.size() - 1));
    } else if (value.type == kRegDword && data.size() == 4) {
        out += "dword:";
        // The 4 little-endian bytes are printed from the last down, so 20000, stored as 20 4e 00
        // 00, reads dword:00004e20.
        for (int i = 3; i >= 0; --i)
            appendHexByte(out, static_cast<unsigned char>(data[i]));
    } else {
        // Everything else lands here, a string without its final NUL included, with the type in
        // lowercase hex. Type 3 with bytes 00 01 ff gives hex(3):00,01,ff, and empty data gives
        // hex(3):.
        char type[9];
        const auto end = std::to_chars(type, type + sizeof type, value.type, 16).ptr;
        out += "hex(" + std::string(type, end) + "):";
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (i > 0) out += ',';
            appendHexByte(out, static_cast<unsigned char>(data[i]));
        }
    }
    return out;
}

// Reads `count` hex digits (any case) from the front of `text` into `result`.
template <typename Number> bool takeHex(std::string_view& text, std::size_t count, Number& result) {
    if (text.size() < count) return false;
    // from_chars must consume exactly `count` characters, so "4g" with count 2 fails rather than
    // reading one digit; `text` moves only on success.
    const auto [end, error] = std::from_chars(text.data(), text.data() + count, result, 16);
    if (error != std::errc() || end != text.data() + count) return false;
    text.remove_prefix(count);
    return true;
}

// Reads a quoted text from the front of `line`, undoing the escapes.
std::optional<std::string> takeQuoted(std::string_view& line) {
    // On success `line` is left just past the closing quote. A raw control byte, an escape other
    // than \\, \" or \xHH, or a missing closing quote gives nothing.
    if (line.empty() || line.front() != '"') return std::nullopt;
    line.remove_prefix(1);
    std::string text;
    while (!line.empty()) {
        const char c = line.front();
        line.remove_prefix(1);
        if (c == '"') return text;
        if (isControl(static_cast<unsigned char>(c))) return std::nullopt;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (line.empty()) return std::nullopt;
        const char escaped = line.front();
        line.remove_prefix(1);
        unsigned char byte = 0;
        if (escaped == '\\' || escaped == '"')
            text += escaped;
        else if (escaped == 'x' && takeHex(line, 2, byte))
            text += static_cast<char>(byte);
        else
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> takeHexBytes(std::string_view text) {
    std::string bytes;
    while (!text.empty()) {
        // A comma is required between bytes and allowed nowhere else, so a leading or trailing
        // comma fails; empty text yields zero bytes.
        if (!bytes.empty()) {
            if (text.front() != ',') return std::nullopt;
            text.remove_prefix(1);
        }
        unsigned char byte = 0;
        if (!takeHex(text, 2, byte)) return std::nullopt;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

std::optional<RegValue> parseData(std::string_view text) {
    RegValue value;
    if (text.starts_with("dword:")) {
        text.remove_prefix(6);
        std::uint32_t number = 0;
        // The size check rejects a tail longer than 8 digits, which takeHex alone would leave
        // unread.
        if (text.size() != 8 || !takeHex(text, 8, number)) return std::nullopt;
        value.type = kRegDword;
        // Stored little-endian, the inverse of formatData: 0x00004e20 becomes 20 4e 00 00.
        for (int i = 0; i < 4; ++i)
            value.data += static_cast<char>((number >> (8 * i)) & 0xff);
        return value;
    }
    if (text.starts_with("hex(")) {
        text.remove_prefix(4);
        const std::size_t close = text.find("):");
        // A missing "):" gives npos, which the bound of 8 digits also rejects, and close == 0 is
        // an empty type. After takeHex, `text` starts at "):", hence substr(2).
        if (close == 0 || close > 8 || !takeHex(text, close, value.type)) return std::nullopt;
        auto bytes = takeHexBytes(text.substr(2));
        if (!bytes) return std::nullopt;
        value.data = std::move(*bytes);
        return value;
    }
    // Anything else must be a quoted string, optionally after expand:, with nothing after the
    // closing quote.
    value.type = kRegSz;
    if (text.starts_with("expand:")) {
        text.remove_prefix(7);
        value.type = kRegExpandSz;
    }
    auto quoted = takeQuoted(text);
    if (!quoted || !text.empty()) return std::nullopt;
    value.data = std::move(*quoted) + '\0';
    return value;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // ranges::equal also requires equal lengths, and only A-Z are folded.
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool isValidKeyPath(std::string_view path) {
    if (std::ranges::any_of(path, [](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return false;
    return std::ranges::none_of(components(path), &std::string_view::empty);
}

bool Hive::hasKey(std::string_view path) const {
    // Scans every key. It is true when path equals a listed key or is one of its ancestors, e.g.
    // "software" for a listed "SOFTWARE\MS".
    return std::ranges::any_of(m_keys, [&](const Key& key) { return isAtOrAbove(path, key.path); });
}

const RegValue* Hive::find(std::string_view path, std::string_view name) const {
    const Key* key = findKey(path);
    if (!key) return nullptr;
    for (const Value& value : key->values)
        if (equalsIgnoringCase(value.name, name)) return &value.value;
    return nullptr;
}

void Hive::set(std::string_view path, std::string_view name, RegValue value) {
    // addKey runs first, so findKey below cannot return null, and a new key takes the spelling
    // that spellingOf gives it.
    addKey(path);
    Key& key = *findKey(path);
    for (Value& existing : key.values) {
        if (equalsIgnoringCase(existing.name, name)) {
            existing.value = std::move(value);
            return;
        }
    }
    key.values.push_back({std::string(name), std::move(value)});
}

bool Hive::addKey(std::string_view path) {
    if (findKey(path)) return false;
    m_keys.push_back({spellingOf(path), {}});
    return true;
}

Hive::Key* Hive::findKey(std::string_view path) {
    // Reuses the const search; the cast only removes the const that as_const added, as *this is
    // not const here.
    return const_cast<Key*>(std::as_const(*this).findKey(path));
}

const Hive::Key* Hive::findKey(std::string_view path) const {
    const auto it = std::ranges::find_if(
        m_keys, [&](const Key& key) { return equalsIgnoringCase(key.path, path); });
    return it == m_keys.end() ? nullptr : &*it;
}

// A new key takes the spelling of the keys above it that the hive already holds.
std::string Hive::spellingOf(std::string_view path) const {
    // Each held key that shares leading components with path copies its spelling of that shared
    // prefix over `spelled`. Matching components have equal lengths, so the replace never shifts
    // the rest. For example, held "SOFTWARE\Microsoft" and new "software\microsoft\IEX" share 2
    // components: length = 1 + 8 + 9 = 18, giving "SOFTWARE\Microsoft\IEX".
    std::string spelled(path);
    for (const Key& key : m_keys) {
        std::size_t common = 0;
        const auto mine = components(path), theirs = components(key.path);
        while (common < mine.size() && common < theirs.size() &&
               equalsIgnoringCase(mine[common], theirs[common]))
            ++common;
        if (common == 0) continue;
        std::size_t length = common - 1;
        for (std::size_t i = 0; i < common; ++i)
            length += theirs[i].size();
        spelled.replace(0, length, key.path, 0, length);
    }
    return spelled;
}

std::optional<Hive> parseHive(std::string_view text) {
    Hive hive;
    // A text holding only a line break is not empty; its empty first line fails the header check.
    if (text.empty()) return hive;
    std::string_view currentKey;
    for (std::size_t start = 0, lineNumber = 0; start < text.size(); ++lineNumber) {
        // Lines are split on LF alone, so a CRLF text keeps a CR on its first line and fails the
        // header. Because the loop stops once start passes the end, a final LF adds no extra line.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (lineNumber == 0) {
            if (line != kHeader) return std::nullopt;
        } else if (line.empty()) {
            continue;
        } else if (line.front() == '[') {
            // "[]" passes this check but gives an empty path, which isValidKeyPath refuses, and a
            // repeated key makes addKey return false.
            if (line.size() < 2 || line.back() != ']') return std::nullopt;
            currentKey = line.substr(1, line.size() - 2);
            if (!isValidKeyPath(currentKey) || !hive.addKey(currentKey)) return std::nullopt;
        } else {
            auto name = takeQuoted(line);
            // A value line before any key finds currentKey empty, since a valid key path never is.
            if (!name || currentKey.empty() || !line.starts_with('=')) return std::nullopt;
            auto value = parseData(line.substr(1));
            // A repeated name, in any case, fails the whole file instead of overwriting the
            // earlier value.
            if (!value || hive.find(currentKey, *name)) return std::nullopt;
            hive.set(currentKey, *name, std::move(*value));
        }
    }
    return hive;
}

std::string serializeHive(const Hive& hive) {
    std::string out(kHeader);
    out += '\n';
    for (const Hive::Key& key : hive.keys()) {
        // Each key gets a blank line, then its path as it is, unescaped.
        out += "\n[" + key.path + "]\n";
        for (const Hive::Value& value : key.values) {
            appendQuoted(out, value.name);
            out += '=' + formatData(value.value) + '\n';
        }
    }
    return out;
}

} // namespace pellmora::platform
