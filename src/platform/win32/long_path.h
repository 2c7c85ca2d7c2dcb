#pragma once
// Paths as the back end hands them to the system: long paths ("\\?\C:\...",
// "\\?\UNC\server\share\..."), which Windows takes as they are. A plain Win32 path is
// normalised first: "report.doc." names report.doc, "sub " names sub, and past 260
// characters most calls fail.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::platform::win32 {

struct LongPath {
    std::wstring root;               // "\\?\C:\", "\\?\UNC\server\share\", "\\?\Volume{...}\"
    std::vector<std::wstring> names; // each name below the root, exactly as given

    // The root and the names as one long path.
    std::wstring text() const;
    // The same path in its plain Win32 form ("C:\a", "\\server\share\a"), for a call that
    // takes no long path; empty for a root that has none.
    std::wstring win32() const;
};

enum class DotNames {
    Resolve, // "." and ".." go by their names, as Windows resolves them in a plain path
    Refuse,  // a path holding either names no file of its own
};

// The path made full: a relative one is taken from the current folder, either slash
// separates and an empty name between two is none. Every other name stays as it is, its
// trailing dots and spaces included. Nothing for text no path can have (not UTF-8, a
// NUL, a ':' past the drive, which would name a stream), for a device path ("\\.\") and,
// with DotNames::Refuse, for a path holding "." or "..".
std::optional<LongPath> toLongPath(std::string_view utf8, DotNames dots);

// Whether `name` can be one name of a folder: not empty, not "." or "..", and holding no
// separator and no ':'.
bool isEntryName(std::wstring_view name);

} // namespace pellmora::platform::win32
