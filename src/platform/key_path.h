#pragma once
// Settings key paths as both stores take them: "A\B\C", relative to the store's root.
#include <cstddef>
#include <string_view>

namespace pellmora::platform {

// The registry's own limits: a tree 512 keys deep, and a path as long as a counted
// UTF-16 string can be. A hive holding a deeper or longer path is refused whole, so
// a crafted one can't make a reader build millions of keys for one line.
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyPathLength = 32767;

enum class KeyPathCheck {
    Valid,
    Malformed, // an empty component (or a leading or trailing separator), or a control byte
    TooDeep,   // more than kMaxKeyDepth components
    TooLong,   // more than kMaxKeyPathLength bytes
};

// Looks no further into the path than its limits allow.
KeyPathCheck checkKeyPath(std::string_view path);

// True for "A\B\C" within the limits above.
inline bool isValidKeyPath(std::string_view path) {
    return checkKeyPath(path) == KeyPathCheck::Valid;
}

} // namespace pellmora::platform
