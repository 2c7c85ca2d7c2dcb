#pragma once
// Shell-style patterns, as the system's own matcher reads them: fnmatch on POSIX,
// PathMatchSpecEx on Windows.
#include <string_view>

namespace pellmora::platform {

// Whether `text` matches `pattern`. POSIX: `*`, `?`, `[...]` and `\` escapes, case
// sensitive; with wholePath, `*`, `?` and `[...]` never match a '/'. Windows: `*` and `?`,
// case-insensitive, a separator matched like any character.
bool globMatches(std::string_view pattern, std::string_view text, bool wholePath);

} // namespace pellmora::platform
