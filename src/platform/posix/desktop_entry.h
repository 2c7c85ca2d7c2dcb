#pragma once
// The Linux desktop shortcut: the text of the launcher file that the program puts on the
// desktop (pure text work), and writing that file.
#include "platform/text.h" // isValidUtf8: every value of a launcher file must be UTF-8

#include <optional>
#include <string>
#include <string_view>

namespace pellmora::platform {

// The program's icon beside the executable, where a build puts it.
inline constexpr std::string_view kIconFileName = "pellmora.svg";

// The application's id, which names its installed menu entry and icons.
inline constexpr std::string_view kAppId = PELLMORA_APP_ID;

// The icon a launcher for the executable at target (a full path) names: the one beside
// it where a build put one; else, for a program installed as <prefix>/bin/<name>, the one
// installed in <prefix>/share/icons when it is there; else the place beside it.
std::string launcherIcon(std::string_view target);

// Escapes a value for the file: backslash, newline, tab and carriage return become \\, \n,
// \t and \r, and spaces at either end \s so that readers that trim values keep them.
std::string escapeEntryString(std::string_view value);

// One argument of a command line: percent signs doubled so none reads as a field code,
// and, when it holds a character the command-line rules reserve, the whole argument in
// double quotes with " ` $ \ escaped. The result still needs escapeEntryString.
std::string quoteExecArgument(std::string_view argument);

struct DesktopEntry {
    std::string fileName; // display name + ".desktop"
    std::string text;
};

// The launcher for the executable at target (a full path), named by name: a path
// separator and the display name. Nothing when the entry can't be written faithfully: an
// empty display name, one that holds a separator, a target that is not a full path to a
// file, or text that is not UTF-8 or holds control characters the file can't carry. The
// icon is the one given, or without one the place beside the executable.
std::optional<DesktopEntry> makeDesktopEntry(std::string_view target, std::string_view name,
                                             std::string_view icon = {});

// Puts text at path in one step, replacing a file of that name: it is written to a
// temporary file in the same folder that is then renamed over path, so a reader never
// sees half a file. The file is made executable (0755), as desktops only trust launchers
// that are. False, with nothing left behind, on any failure.
bool writeShortcutFile(const std::string& path, std::string_view text);

} // namespace pellmora::platform
