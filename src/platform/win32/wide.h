#pragma once
// The one boundary between the program's UTF-8 and the UTF-16 of the system's wide calls.
// A Windows name is any sequence of 16-bit units, an unpaired surrogate included; such a
// surrogate travels as its own three bytes (ED A0..BF xx, as WTF-8 does), so every name
// the system lists converts back to the very same units and names the very same file.
#include <optional>
#include <string>
#include <string_view>

namespace pellmora::platform::win32 {

// Nothing for bytes that are not UTF-8 in that sense (a pair of surrogates written as
// two three-byte forms included), and for text holding a NUL, which a call would take
// for its end: no call is ever made on a name that differs from the one given.
std::optional<std::wstring> toUtf16(std::string_view utf8);

std::string toUtf8(std::wstring_view utf16);

// The system's text for an error code as one line, without its full stop; empty when it
// has none.
std::string systemText(unsigned long code);

} // namespace pellmora::platform::win32
