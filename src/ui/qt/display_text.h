#pragma once
// Bytes as the window shows them: UTF-8, with a replacement character for every byte
// that isn't. The bytes themselves stay with whoever holds them.
#include "platform/folder.h"
#include "ui/visible_text.h"

#include <QString>

#include <string_view>

inline QString displayText(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A name, a path or a status text: on one line, with line breaks, controls and
// bidirectional controls written out (ui/visible_text.h).
inline QString visibleDisplayText(std::string_view bytes) {
    return displayText(pellmora::ui::visibleText(bytes, pellmora::platform::pathSeparator()));
}
