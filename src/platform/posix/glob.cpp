/*
 * Matches text against a shell wildcard pattern with fnmatch; with wholePath, wildcards never
 * match a slash.
 */
#include "platform/glob.h"

#include <fnmatch.h>
#include <string>

namespace pellmora::platform {

bool globMatches(std::string_view pattern, std::string_view text, bool wholePath) {
    return ::fnmatch(std::string(pattern).c_str(), std::string(text).c_str(),
                     wholePath ? FNM_PATHNAME : 0) == 0;
}

} // namespace pellmora::platform
