#pragma once
// Settings key paths as both stores take them: "A\B\C", relative to the store's root.
#include <string_view>

namespace pellmora::platform {

// True for "A\B\C": no empty component (so no leading or trailing separator) and no
// control byte.
bool isValidKeyPath(std::string_view path);

} // namespace pellmora::platform
