#pragma once
// The settings hive in memory and as a text file, modelled on the .reg export format:
//
//   Pellmora hive 1
//
//   [SOFTWARE\Microsoft\IEX]
//   "BeginStr"="20000"
//   "Path"=expand:"%HOME%\\x"
//   "Count"=dword:00004e20
//   "Raw"=hex(3):00,01,ff
//
// - The first line is "Pellmora hive 1". Lines end with LF or CRLF (the last may lack
//   it); a UTF-8 byte order mark before the first line, blanks (spaces, tabs) at either end
//   of a line and lines holding only blanks are skipped, so a file saved by a text editor
//   reads back. There are no comments: a write could not keep them.
// - "[path]" starts a key: components separated by '\', none empty, no control bytes, at
//   most 512 of them and 32767 bytes in all; blanks just inside the brackets are not part
//   of the path. Every value line belongs
//   to the key above it. A key appears once.
// - A value line is "name"=data, blanks allowed around '='; "" is the unnamed value.
//   Names are unique within a key.
// - Between quotes, '\' is written "\\", '"' is written "\"", and bytes below 0x20 and
//   0x7f as "\xHH"; every other byte stands for itself (no encoding is assumed).
// - "text" is a string (type 1) and expand:"text" an expandable string (type 2); the data
//   is the text plus one terminating NUL, so a NUL inside is written "\x00".
// - dword:HHHHHHHH is a DWORD (type 4) as 8 hex digits, stored as 4 little-endian bytes.
// - hex(T):hh,hh,... is any type T (hex) with its raw bytes; "hex(T):" holds no bytes. It is
//   written for every value the forms above cannot hold exactly (a string without its
//   final NUL, a DWORD that is not 4 bytes, any other type).
// - Anything else makes the whole file unreadable; an empty file is an empty hive.
// Key and value names are compared ignoring ASCII case; the spelling first written stays.
#include "platform/registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform {

bool equalsIgnoringCase(std::string_view a, std::string_view b);

class Hive {
public:
    struct Value {
        std::string name;
        RegValue value;
    };
    struct Key {
        std::string path;
        std::vector<Value> values;
    };

    // True when the key is listed or lies above a listed key.
    bool hasKey(std::string_view path) const;
    const RegValue* find(std::string_view path, std::string_view name) const;
    // Creates the key when missing; an existing value keeps its name's spelling.
    void set(std::string_view path, std::string_view name, RegValue value);
    // Lists an empty key; false when it is listed already.
    bool addKey(std::string_view path);
    // Adds a value to keys()[key]; false when that key holds a value of the name already.
    bool addValue(std::size_t key, std::string name, RegValue value);

    const std::vector<Key>& keys() const { return m_keys; }

private:
    static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
    static constexpr std::size_t kRoot = 0;

    // Every key and every key above one, as a tree of path components, so a lookup costs
    // the length of the path and not the size of the hive.
    struct Node {
        std::string spelling;     // the component as first written
        std::size_t key = kNoKey; // index into m_keys when the node is a listed key
    };
    // Finds a name among the children of one node or the values of one key in constant
    // time: open addressing over (owner, index) pairs; the names themselves stay in the hive.
    class NameIndex {
    public:
        // The index stored for `owner` whose name `same` accepts; kNoKey when none is.
        template <typename Same>
        std::size_t find(std::uint64_t hash, std::size_t owner, const Same& same) const;
        void insert(std::uint64_t hash, std::size_t owner, std::size_t index);

    private:
        struct Slot {
            std::uint64_t hash = 0;
            std::size_t owner = 0;
            std::size_t index = kNoKey; // kNoKey: the slot is free
        };
        std::vector<Slot> m_slots;
        std::size_t m_used = 0;
    };

    // The node of `path`; kNoKey when the hive holds no such key or key above one.
    std::size_t findNode(std::string_view path) const;
    std::size_t findKey(std::string_view path) const;
    std::size_t findChild(std::size_t node, std::string_view part, std::uint64_t hash) const;
    std::size_t findValue(std::size_t key, std::string_view name) const;

    std::vector<Key> m_keys;
    std::vector<Node> m_nodes{Node{}};
    NameIndex m_children; // owner: the parent node; index: the child node
    NameIndex m_values;   // owner: the key; index: the value in its list
};

// Where a text breaks the rules above, and why when the line only passes a limit.
struct HiveParseError {
    std::size_t line = 0; // the first line that breaks a rule, from 1
    std::string reason;   // the limit it passes ("a key path of more than 512 levels"), or empty
};

// Nothing when the text breaks any rule above; `error`, when given, then says where.
std::optional<Hive> parseHive(std::string_view text, HiveParseError* error = nullptr);
std::string serializeHive(const Hive& hive);

} // namespace pellmora::platform
