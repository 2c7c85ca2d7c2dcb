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
// - The first line is exactly "Pellmora hive 1". Lines end with LF (the last may lack it);
//   empty lines are skipped. There are no comments: a write could not keep them.
// - "[path]" starts a key: components separated by '\', none empty, no control bytes.
//   Every value line belongs to the key above it. A key appears once.
// - A value line is "name"=data, with no blanks around '='; "" is the unnamed value.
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

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform {

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// True for "A\B\C": no empty component and no control byte.
bool isValidKeyPath(std::string_view path);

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

    const std::vector<Key>& keys() const { return m_keys; }

private:
    Key* findKey(std::string_view path);
    const Key* findKey(std::string_view path) const;
    std::string spellingOf(std::string_view path) const;

    std::vector<Key> m_keys;
};

// Nothing when the text breaks any rule above.
std::optional<Hive> parseHive(std::string_view text);
std::string serializeHive(const Hive& hive);

} // namespace pellmora::platform
