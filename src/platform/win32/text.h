#pragma once
// Conversions between the program's UTF-8 texts, the system's ANSI code page that paths
// use, and the UTF-16 of the wide calls.
#include <string>
#include <string_view>

namespace pellmora::platform::win32 {

// codePage is CP_ACP or CP_UTF8; characters the target can't hold become its default
// character.
std::wstring toWide(std::string_view text, unsigned codePage);
std::string fromWide(std::wstring_view text, unsigned codePage);

} // namespace pellmora::platform::win32
