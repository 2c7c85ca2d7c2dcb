/*
 * Helpers for the Win32 tests: Wine is detected by an export of ntdll, Wine's environment
 * variables become Windows paths, polling runs against a steady-clock deadline, and files are
 * made, read and checked by UTF-8 path. Every file helper goes through utf16 and then a wide call.
 * Input that is not valid UTF-8 converts to an empty wide string, so those calls fail instead of
 * naming some other file.
 */
#include "win32/wine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <windows.h>

namespace pellmora::test {

bool runsUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    // Only Wine's ntdll exports wine_get_version, so a real Windows ntdll yields false.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::optional<std::string> wineHomeFolder() {
    if (!runsUnderWine()) return std::nullopt;
    // Wine hands the Linux HOME to Windows programs in WINEHOMEDIR as "\??\Z:\..." where a
    // drive maps it, else (a sealed prefix) as "\??\unix\...", which Wine's calls take
    // spelt "\\?\unix\...".
    const char* home = std::getenv("WINEHOMEDIR");
    if (!home) return std::nullopt;
    std::string path = home;
    if (path.starts_with("\\??\\unix\\")) return "\\\\?\\" + path.substr(4);
    if (path.starts_with("\\??\\")) path.erase(0, 4);
    return path;
}

std::optional<WineLink> wineLinkedFolder() {
    if (!runsUnderWine()) return std::nullopt;
    const char* link = std::getenv("PELLMORA_WINE_LINK");
    const char* target = std::getenv("PELLMORA_WINE_LINK_TARGET");
    // An empty value counts the same as an unset one.
    if (!link || !target || !*link || !*target) return std::nullopt;
    return WineLink{link, target};
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A zero or negative timeout returns false without ever calling done().
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(utf16(path)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring utf16(std::string_view utf8) {
    const int size = static_cast<int>(utf8.size());
    // UTF-8 never needs fewer bytes than UTF-16 units, so a buffer sized in bytes always fits. On
    // invalid input the call returns 0 and the string ends up empty.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size)));
    return wide;
}

bool makeFolder(const std::string& path) {
    return ::CreateDirectoryW(utf16(path).c_str(), nullptr);
}

bool makeFile(const std::string& path, std::string_view content) {
    const HANDLE file = ::CreateFileW(utf16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
    // A short write counts as failure even when WriteFile succeeded.
    return ok && written == content.size();
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace pellmora::test
