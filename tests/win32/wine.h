#pragma once
// What the Win32 tests need to know about running under Wine, where the desktop, the
// Recycle Bin and the process's home folder are Linux places.
#include <optional>
#include <string>

namespace pellmora::test {

bool runsUnderWine();

// Under Wine: the Linux home folder as a Windows path ("Z:\tmp\home"); nothing elsewhere.
std::optional<std::string> wineHomeFolder();

// Reads a whole file; nothing when it can't be opened.
std::optional<std::string> readWholeFile(const std::string& path);

} // namespace pellmora::test
