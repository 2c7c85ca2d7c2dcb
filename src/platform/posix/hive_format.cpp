/*
 * Reads and writes the hive text format and keeps the Hive in memory. parseHive walks the text
 * line by line and checks the header. It hands each "[path]" to Hive::addKey, and each value line,
 * decoded by takeQuoted and parseData, to Hive::addValue for the key added last. serializeHive
 * writes the keys back in the order they were listed, through appendQuoted and formatData, in the
 * form parseHive reads. The Hive keeps a tree of path components in m_nodes and two NameIndex
 * tables, one from (parent node, hash) to child node and one from (key, hash) to value position,
 * so a lookup hashes one name per component and confirms it by a case-blind comparison with the
 * stored spelling.
 */
#include "platform/posix/hive_format.h"

#include "platform/key_path.h"
#include "platform/posix/name_hash.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace pellmora::platform {
namespace {

// Must equal the whole first line once blanks are trimmed; serializeHive writes it first, so its
// output reads back.
constexpr std::string_view kHeader = "Pellmora hive 1";
// Skipped once, before the first line, so a header saved with it still matches kHeader.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr char kHexDigits[] = "0123456789abcdef";

// Takes the byte as unsigned, so bytes 0x80 and above are never control bytes and pass through
// quoting unchanged.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Trims only spaces and tabs; parseHive removes the CR of a CRLF ending before calling this.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits at every backslash and keeps empty parts: "a\b" gives "a" and "b", "" gives one empty
// part and "a\" ends with an empty one. The last substr runs to the end because its length, npos
// minus start, is clamped.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Lowercase, high nibble first: 0x4e gives "4e".
void appendHexByte(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xf];
}

// Writes the form takeQuoted reads back: backslash and quote escaped with a backslash, control
// bytes as \xHH, every other byte as it is.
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

bool endsWithNul(const std::string& data) { return !data.empty() && data.back() == '\0'; }

// Picks a form that parseData turns back into the same type and bytes. A string is quoted only
// when it ends in NUL, and that NUL is dropped because parseData adds it again: data "a\0b\0" is
// written "a\x00b". Anything else falls to hex(T).
std::string formatData(const RegValue& value) {
    std::string out;
    const std::string& data = value.data;
    if ((value.type == kRegSz || value.type == kRegExpandSz) && endsWithNul(data)) {
        if (value.type == kRegExpandSz) out += "expand:";
        appendQuoted(out, std::string_view(data).substr(0, data.size() - 1));
    } else if (value.type == kRegDword && data.size() == 4) {
        out += "dword:";
        // The 4 bytes are stored least significant first, so printing them from the last to the
        // first gives the number: bytes 20 4e 00 00 print as 00004e20.
        for (int i = 3; i >= 0; --i) appendHexByte(out, static_cast<unsigned char>(data[i]));
    } else {
        char type[9];
        // The type in lowercase hex without leading zeros, so type 3 gives "hex(3):"; empty data
        // then adds no bytes.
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
    // from_chars takes either case but no '+' or 0x prefix. A value too large for Number, or fewer
    // digits than count (as in "4g"), fails, so exactly count digits are taken or none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + count, result, 16);
    if (error != std::errc() || end != text.data() + count) return false;
    text.remove_prefix(count);
    return true;
}

// Reads a quoted text from the front of `line`, undoing the escapes.
std::optional<std::string> takeQuoted(std::string_view& line) {
    // On success `line` is left just past the closing quote, for the caller to read what follows.
    // An unclosed quote, or an escape other than backslash, quote or x with two hex digits, gives
    // nothing.
    if (line.empty() || line.front() != '"') return std::nullopt;
    line.remove_prefix(1);
    std::string text;
    while (!line.empty()) {
        const char c = line.front();
        line.remove_prefix(1);
        if (c == '"') return text;
        // A raw control byte, a tab included, is refused because appendQuoted never writes one.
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

// Two hex digits per byte and commas only between bytes: "" gives no bytes and "00,ff" gives two.
// A leading or trailing comma, or a lone digit, fails.
std::optional<std::string> takeHexBytes(std::string_view text) {
    std::string bytes;
    while (!text.empty()) {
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

// Tries dword:, then hex(, then a quoted string with an optional expand: before it; all of text
// must be used.
std::optional<RegValue> parseData(std::string_view text) {
    RegValue value;
    if (text.starts_with("dword:")) {
        text.remove_prefix(6);
        std::uint32_t number = 0;
        // Exactly 8 digits, so "dword:4e20" is refused even though from_chars could read it.
        if (text.size() != 8 || !takeHex(text, 8, number)) return std::nullopt;
        value.type = kRegDword;
        // Least significant byte first: 0x00004e20 becomes 20 4e 00 00, the order formatData
        // prints back.
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xff);
        return value;
    }
    if (text.starts_with("hex(")) {
        text.remove_prefix(4);
        const std::size_t close = text.find("):");
        // close is the digit count: "hex():" (0) and more than 8 digits are refused, and npos,
        // when "):" is missing, is over 8 too. takeHex leaves text at "):", which substr(2) skips.
        if (close == 0 || close > 8 || !takeHex(text, close, value.type)) return std::nullopt;
        auto bytes = takeHexBytes(text.substr(2));
        if (!bytes) return std::nullopt;
        value.data = std::move(*bytes);
        return value;
    }
    value.type = kRegSz;
    if (text.starts_with("expand:")) {
        text.remove_prefix(7);
        value.type = kRegExpandSz;
    }
    auto quoted = takeQuoted(text);
    if (!quoted || !text.empty()) return std::nullopt;
    // The terminating NUL is added here, so every parsed string holds one byte more than its text.
    value.data = std::move(*quoted) + '\0';
    return value;
}

} // namespace

// ranges::equal compares the lengths first; only ASCII letters fold, so every other byte must
// match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Linear probing from the hash masked to the table size, which insert keeps a power of two. A free
// slot ends the search, and insert keeps at least half the slots free, so the loop always stops.
// Equal hash and owner are confirmed by `same`, because different names can share a hash.
template <typename Same>
std::size_t Hive::NameIndex::find(std::uint64_t hash, std::size_t owner, const Same& same) const {
    if (m_slots.empty()) return kNoKey;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.index == kNoKey) return kNoKey;
        if (slot.hash == hash && slot.owner == owner && same(slot.index)) return slot.index;
    }
}

void Hive::NameIndex::insert(std::uint64_t hash, std::size_t owner, std::size_t index) {
    // Grows before an insert would pass half full: an empty table gets 16 slots, and with 8 of 16
    // used the ninth insert doubles it to 32. m_used is reset because the recursive inserts count
    // every slot again. Nothing checks for a duplicate; addKey and addValue look the name up
    // first.
    if (2 * (m_used + 1) > m_slots.size()) { // at most half full, so probes stay short
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * m_slots.size()));
        old.swap(m_slots);
        m_used = 0;
        for (const Slot& slot : old)
            if (slot.index != kNoKey) insert(slot.hash, slot.owner, slot.index);
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (m_slots[i].index != kNoKey) i = (i + 1) & mask;
    m_slots[i] = Slot{hash, owner, index};
    ++m_used;
}

// The hash must be nameHash(part, node), the one addKey inserted the child under; any other hash
// misses the child even when the spelling matches.
std::size_t Hive::findChild(std::size_t node, std::string_view part, std::uint64_t hash) const {
    return m_children.find(hash, node, [&](std::size_t child) {
        return equalsIgnoringCase(m_nodes[child].spelling, part);
    });
}

// Starts at the root, node 0, whose spelling is never compared, and follows one child per
// component. The node reached may be a listed key or only a component above one.
std::size_t Hive::findNode(std::string_view path) const {
    std::size_t node = kRoot;
    for (const std::string_view part : components(path)) {
        node = findChild(node, part, nameHash(part, node));
        if (node == kNoKey) return kNoKey;
    }
    return node;
}

// kNoKey also when the path leads only to a node above listed keys.
std::size_t Hive::findKey(std::string_view path) const {
    const std::size_t node = findNode(path);
    return node == kNoKey ? kNoKey : m_nodes[node].key;
}

// key must be a valid index into m_keys; the hash takes key as owner, as addValue inserts it.
std::size_t Hive::findValue(std::size_t key, std::string_view name) const {
    return m_values.find(nameHash(name, key), key, [&](std::size_t value) {
        return equalsIgnoringCase(m_keys[key].values[value].name, name);
    });
}

bool Hive::hasKey(std::string_view path) const { return findNode(path) != kNoKey; }

// The pointer points into m_keys, so a later set, addKey or addValue that grows those vectors can
// leave it dangling.
const RegValue* Hive::find(std::string_view path, std::string_view name) const {
    const std::size_t key = findKey(path);
    if (key == kNoKey) return nullptr;
    const std::size_t value = findValue(key, name);
    return value == kNoKey ? nullptr : &m_keys[key].values[value].value;
}

// addKey returns false for a listed key but lists a missing one either way, so findKey afterwards
// always finds it.
void Hive::set(std::string_view path, std::string_view name, RegValue value) {
    addKey(path);
    const std::size_t key = findKey(path);
    if (const std::size_t existing = findValue(key, name); existing != kNoKey)
        m_keys[key].values[existing].value = std::move(value);
    else
        addValue(key, std::string(name), std::move(value));
}

// A new key takes the spelling of the keys above it that the hive already holds.
bool Hive::addKey(std::string_view path) {
    std::size_t node = kRoot;
    std::string spelled;
    for (const std::string_view part : components(path)) {
        const std::uint64_t hash = nameHash(part, node);
        std::size_t child = findChild(node, part, hash);
        // A missing component becomes a new node at the end of m_nodes, not yet a listed key.
        if (child == kNoKey) {
            child = m_nodes.size();
            m_nodes.push_back(Node{std::string(part), kNoKey});
            m_children.insert(hash, node, child);
        }
        // No separator before the first component: adding "a\b" to a hive holding "A" spells it
        // "A\b".
        if (node != kRoot) spelled += '\\';
        node = child;
        spelled += m_nodes[node].spelling;
    }
    // A node that exists only above other keys is listed now: after [a\b], adding "a" succeeds.
    if (m_nodes[node].key != kNoKey) return false;
    m_nodes[node].key = m_keys.size();
    m_keys.push_back({std::move(spelled), {}});
    return true;
}

bool Hive::addValue(std::size_t key, std::string name, RegValue value) {
    if (findValue(key, name) != kNoKey) return false;
    std::vector<Value>& values = m_keys[key].values;
    // The position is taken before push_back, so it is the index the new value lands at.
    m_values.insert(nameHash(name, key), key, values.size());
    values.push_back({std::move(name), std::move(value)});
    return true;
}

std::optional<Hive> parseHive(std::string_view text, HiveParseError* error) {
    Hive hive;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::size_t lineNumber = 0;
    // Records the line being read when a rule broke; a reason is given only for the path limits.
    const auto fail = [&](std::string_view reason = {}) -> std::optional<Hive> {
        if (error) *error = {lineNumber, std::string(reason)};
        return std::nullopt;
    };
    bool inKey = false;
    // An empty text never enters the loop and is an empty hive without a header; a final LF ends
    // the loop without an extra empty line.
    for (std::size_t start = 0; start < text.size();) {
        ++lineNumber;
        // min turns npos into the end of the text, so a last line without LF is read too.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trimBlanks(line);
        if (lineNumber == 1) {
            if (line != kHeader) return fail();
        } else if (line.empty()) {
            continue;
        } else if (line.front() == '[') {
            // A lone "[" or a line without a closing bracket breaks the format.
            if (line.size() < 2 || line.back() != ']') return fail();
            const std::string_view path = trimBlanks(line.substr(1, line.size() - 2));
            switch (checkKeyPath(path)) {
            case KeyPathCheck::Valid: break;
            case KeyPathCheck::Malformed: return fail();
            case KeyPathCheck::TooDeep:
                return fail("a key path of more than " + std::to_string(kMaxKeyDepth) + " levels");
            case KeyPathCheck::TooLong:
                return fail("a key path of more than " + std::to_string(kMaxKeyPathLength) +
                            " bytes");
            }
            // addKey refuses only a key already listed, so a second [path] differing only in case
            // fails.
            if (!hive.addKey(path)) return fail();
            inKey = true;
        } else {
            auto name = takeQuoted(line);
            line = trimBlanks(line);
            // A value line before any key, or a name not followed by '=', breaks the format.
            if (!name || !inKey || !line.starts_with('=')) return fail();
            auto value = parseData(trimBlanks(line.substr(1)));
            // addKey appends to keys() on success, so the last entry is the key of the nearest
            // [path] above; a name repeated in that key fails.
            if (!value ||
                !hive.addValue(hive.keys().size() - 1, std::move(*name), std::move(*value)))
                return fail();
        }
    }
    return hive;
}

// Writes the keys in the order they were listed, each after a blank line, so the output starts
// with the header and always ends with LF.
std::string serializeHive(const Hive& hive) {
    std::string out(kHeader);
    out += '\n';
    for (const Hive::Key& key : hive.keys()) {
        out += "\n[" + key.path + "]\n";
        for (const Hive::Value& value : key.values) {
            appendQuoted(out, value.name);
            out += '=' + formatData(value.value) + '\n';
        }
    }
    return out;
}

} // namespace pellmora::platform
