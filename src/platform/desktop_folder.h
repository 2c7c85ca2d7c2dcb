#pragma once
// Where the user's desktop is, and putting a shortcut to the program there.
#include <optional>
#include <string>

namespace pellmora::platform {

// The user's file-system desktop folder, without a trailing separator, or nothing when
// it can't be found. Windows: the shell's desktop directory. Linux: XDG_DESKTOP_DIR from
// user-dirs.dirs in the user's configuration folder, else ~/Desktop; nothing without a
// HOME, and nothing when that folder doesn't exist, since a desktop that isn't there
// shows nothing.
std::optional<std::string> desktopFolder();

// Writes the platform's kind of shortcut to the program `target` (a full path) into the
// desktop folder, replacing one of the same name. `name` is the file name without its
// extension, behind a path separator. Windows: <desktop><name>.lnk through the shell's
// link object, described by `description`; when that object can't be had, throws
// std::runtime_error with the system's words. Linux: a launcher <name>.desktop, which
// shows its name. A desktop that can't be found or written gets nothing, silently.
void placeDesktopShortcut(const std::string& target, const std::string& name,
                          const std::string& description);

} // namespace pellmora::platform
