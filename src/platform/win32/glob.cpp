/*
 * Matches a name against one wildcard pattern with PathMatchSpecExW, both converted to UTF-16
 * first; the third argument goes unused.
 */
#include "platform/glob.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <shlwapi.h>

namespace pellmora::platform {

bool globMatches(std::string_view pattern, std::string_view text, bool) {
    const auto widePattern = win32::toUtf16(pattern);
    const auto wideText = win32::toUtf16(text);
    // Text that won't convert matches nothing.
    if (!widePattern || !wideText) return false;
    // One pattern, never a list split at ';'.
    return ::PathMatchSpecExW(wideText->c_str(), widePattern->c_str(), PMSF_NORMAL) == S_OK;
}

} // namespace pellmora::platform
