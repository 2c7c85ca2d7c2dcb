#pragma once
// The window's one conversion of the program's UTF-8 to the text a control shows. A path
// that is not UTF-8 shows with replacement characters; the list keeps its bytes.
#include "platform/folder.h"
#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"
#include "ui/visible_text.h"

#include <string>
#include <string_view>

namespace pellmora::ui::win32 {

inline std::wstring displayText(std::string_view utf8) {
    if (auto wide = platform::win32::toUtf16(utf8)) return *std::move(wide);
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

// A name, a path or a status text: on one line, with line breaks, controls and
// bidirectional controls written out (ui/visible_text.h).
inline std::wstring visibleDisplayText(std::string_view utf8) {
    return displayText(visibleText(utf8, platform::pathSeparator()));
}

} // namespace pellmora::ui::win32
