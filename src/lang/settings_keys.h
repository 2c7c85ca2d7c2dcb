#pragma once
// Where the window keeps its settings in the settings store.
#include <string_view>

namespace pellmora::lang {

// The chosen language's base, as decimal text.
inline constexpr std::string_view kLanguageKey = "\\SOFTWARE\\Microsoft\\IEX";
inline constexpr std::string_view kLanguageValue = "BeginStr";
// The interface font's face name, read only.
inline constexpr std::string_view kFontKey =
    "SYSTEM\\CurrentControlSet\\Control\\FontAssoc\\Associated DefaultFonts";
inline constexpr std::string_view kFontValue = "FontPackage";

} // namespace pellmora::lang
