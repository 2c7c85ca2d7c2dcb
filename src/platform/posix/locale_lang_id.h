#pragma once
// Windows-style language identifiers for locale names ("zh_CN.UTF-8" -> 0x0804), and the
// system's default locale as its configuration files name it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform {

inline constexpr std::uint16_t englishUnitedStates = 0x0409;

// language[_TERRITORY][.codeset][@modifier]; codeset and modifier do not matter. A known
// language in an unknown territory gets the language's default sublanguage; "C", "POSIX",
// empty and unknown names are English (United States).
std::uint16_t langIdFromLocaleName(std::string_view name);

// The locale a KEY=value file (/etc/default/locale, /etc/locale.conf) sets as the
// machine's default: LANG; a file without LANG may name it by LC_ALL, then LC_MESSAGES.
// Shell quoting and comments are understood; "" when the file names none.
std::string localeNameFromConfig(std::string_view text);

// The language of the first readable file in `paths` that names a locale; English (United
// States) when none does.
std::uint16_t langIdFromLocaleFiles(const std::vector<std::string>& paths);

} // namespace pellmora::platform
