#pragma once
// The text of the launcher file that the program puts on the desktop. Pure text work:
// nothing here touches the file system.
#include <optional>
#include <string>
#include <string_view>

namespace pellmora::desktop {

// The program's icon, installed beside the executable.
inline constexpr std::string_view kIconFileName = "pellmora.svg";

// True when text is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF); every value of a launcher file must be.
bool isValidUtf8(std::string_view text);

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
// file, or text that is not UTF-8 or holds control characters the file can't carry.
std::optional<DesktopEntry> makeDesktopEntry(std::string_view target, std::string_view name);

} // namespace pellmora::desktop
