#pragma once
// The texts the window description gives the controls before the start-up sequence runs:
// the design captions (Simplified Chinese; the language in force replaces them) and the
// language menu's items, which never change.
#include "ui/tamrix_view.h"

#include <array>
#include <string>
#include <string_view>

namespace pellmora::ui {

// The design caption of a control: the window's is the program's name and version with a
// blank between them; the others are the Simplified Chinese captions of the string table,
// but for Delete all, which the design words differently from its row.
std::string designCaption(Control control);

// The language menu's captions, in its order: N1, English1, N2, N3 (Simplified Chinese,
// English, Traditional Chinese, Japanese).
inline constexpr std::array<std::string_view, 4> kLanguageMenu = {"中文", "English", "繁體",
                                                                  "日本語"};

} // namespace pellmora::ui
