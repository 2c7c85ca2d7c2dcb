#include "win32/wine.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <windows.h>

namespace pellmora::test {

bool runsUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::optional<std::string> wineHomeFolder() {
    if (!runsUnderWine()) return std::nullopt;
    // Wine hands the Linux HOME to Windows programs as "\??\Z:\..." in WINEHOMEDIR.
    const char* home = std::getenv("WINEHOMEDIR");
    if (!home) return std::nullopt;
    std::string path = home;
    if (path.starts_with("\\??\\")) path.erase(0, 4);
    return path;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace pellmora::test
