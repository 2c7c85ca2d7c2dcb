#include "platform/key_path.h"

#include <algorithm>

namespace pellmora::platform {

bool isValidKeyPath(std::string_view path) {
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    if (path.empty() || std::ranges::any_of(path, isControl)) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('\\', start);
        if (end == start || start == path.size()) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

} // namespace pellmora::platform
