#pragma once
// Bytes as the window shows them: UTF-8, with a replacement character for every byte
// that isn't. The bytes themselves stay with whoever holds them.
#include <QString>

#include <string_view>

inline QString displayText(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
