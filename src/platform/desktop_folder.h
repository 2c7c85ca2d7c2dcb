#pragma once
// Where the user's desktop is, and writing a shortcut file there.
#include <optional>
#include <string>
#include <string_view>

namespace pellmora::platform {

// The user's file-system desktop folder, without a trailing separator, or nothing when
// it can't be found. Linux: XDG_DESKTOP_DIR from user-dirs.dirs in the user's
// configuration folder, else ~/Desktop; nothing without a HOME, and nothing when that
// folder doesn't exist, since a desktop that isn't there shows nothing.
std::optional<std::string> desktopFolder();

// Puts text at path in one step, replacing a file of that name: it is written to a
// temporary file in the same folder that is then renamed over path, so a reader never
// sees half a file. The file is made executable (0755), as desktops only trust launchers
// that are. False, with nothing left behind, on any failure.
bool writeShortcutFile(const std::string& path, std::string_view text);

} // namespace pellmora::platform
