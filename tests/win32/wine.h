#pragma once
// What the Win32 tests need to know about running under Wine, where the desktop, the
// Recycle Bin and the process's home folder are Linux places.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pellmora::test {

bool runsUnderWine();

// Under Wine: the Linux home folder as a Windows path ("Z:\tmp\home", or
// "\\?\unix\tmp\home" where no drive maps it); nothing elsewhere.
std::optional<std::string> wineHomeFolder();

// Under Wine: a folder the test prefix links to another (PELLMORA_WINE_LINK, a Linux link
// that Wine shows as a reparse point) and the folder it leads to; nothing elsewhere.
struct WineLink {
    std::string link;
    std::string target;
};
std::optional<WineLink> wineLinkedFolder();

// Waits until done() holds, up to `timeout` by the clock; whether it came to hold. Not by a
// count of sleeps: under Wine, once a Linux program has run for a test, a sleep may come
// back at once.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Reads a whole file named by its UTF-8 path; nothing when it can't be opened.
std::optional<std::string> readWholeFile(const std::string& path);

// Names outside the ANSI code page, made and looked at through the system's own UTF-8
// conversion and wide calls, past the back end under test. Paths are UTF-8.
std::wstring utf16(std::string_view utf8);
bool makeFolder(const std::string& path);
bool makeFile(const std::string& path, std::string_view content = "x");
bool exists(const std::string& path);

} // namespace pellmora::test
