/*
 * Checks the length first, so an over-long path is refused before any scan, then looks for control
 * bytes, then walks the separators, stopping at the first component past kMaxKeyDepth.
 */
#include "platform/key_path.h"

#include <algorithm>

namespace pellmora::platform {

KeyPathCheck checkKeyPath(std::string_view path) {
    if (path.size() > kMaxKeyPathLength) return KeyPathCheck::TooLong;
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    if (path.empty() || std::ranges::any_of(path, isControl)) return KeyPathCheck::Malformed;
    for (std::size_t start = 0, depth = 1;; ++depth) {
        if (depth > kMaxKeyDepth) return KeyPathCheck::TooDeep;
        const std::size_t end = path.find('\\', start);
        // end == start is an empty component (a leading or doubled separator); start == size is a
        // trailing separator.
        if (end == start || start == path.size()) return KeyPathCheck::Malformed;
        if (end == std::string_view::npos) return KeyPathCheck::Valid;
        start = end + 1;
    }
}

} // namespace pellmora::platform
