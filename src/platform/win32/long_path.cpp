#include "platform/win32/long_path.h"

#include "platform/win32/wide.h"
#include "platform/win32/win_api.h"

#include <cwctype>

namespace pellmora::platform::win32 {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool hasDrive(std::wstring_view path) {
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':';
}

// The next name of `rest` up to a separator, taken off it.
std::wstring_view takeName(std::wstring_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    const std::wstring_view name = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    return name;
}

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (::towupper(text[i]) != ::towupper(prefix[i])) return false;
    return true;
}

bool appendNames(LongPath& path, std::wstring_view rest, DotNames dots) {
    while (!rest.empty()) {
        const std::wstring_view name = takeName(rest);
        const bool dot = name == L".", dotDot = name == L"..";
        if ((dot || dotDot) && dots == DotNames::Refuse) return false;
        if (name.empty() || dot) continue;
        if (dotDot) {
            // As in a plain path, ".." at the root stays there.
            if (!path.names.empty()) path.names.pop_back();
            continue;
        }
        if (!isEntryName(name)) return false;
        path.names.emplace_back(name);
    }
    return true;
}

// The root of a full path and what follows it, or nothing when the path is not full.
std::optional<LongPath> splitRoot(std::wstring_view path, std::wstring_view& rest) {
    LongPath parsed;
    const bool isLong = path.starts_with(kLongPrefix) || path.starts_with(L"\\??\\");
    if (isLong && startsWithNoCase(path.substr(kLongPrefix.size()), L"UNC\\")) {
        rest = path.substr(kLongUncPrefix.size());
    } else if (isLong) {
        rest = path.substr(kLongPrefix.size());
        const std::wstring_view volume = takeName(rest); // "C:" or "Volume{...}"
        if (!(volume.size() == 2 && hasDrive(volume)) && !startsWithNoCase(volume, L"Volume{"))
            return std::nullopt;
        parsed.root = std::wstring(kLongPrefix) + std::wstring(volume) + L"\\";
        return parsed;
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        rest = path.substr(2);
        // "\\.\" and "\\?\" (with slashes) name devices, not files.
        if (!rest.empty() && (rest[0] == L'.' || rest[0] == L'?') &&
            (rest.size() == 1 || isSeparator(rest[1])))
            return std::nullopt;
    } else if (hasDrive(path) && path.size() >= 3 && isSeparator(path[2])) {
        parsed.root = std::wstring(kLongPrefix) + std::wstring(path.substr(0, 2)) + L"\\";
        rest = path.substr(3);
        return parsed;
    } else {
        return std::nullopt;
    }
    // A share: its server and its name.
    const std::wstring_view server = takeName(rest);
    const std::wstring_view share = takeName(rest);
    if (!isEntryName(server) || !isEntryName(share)) return std::nullopt;
    parsed.root =
        std::wstring(kLongUncPrefix) + std::wstring(server) + L"\\" + std::wstring(share) + L"\\";
    return parsed;
}

std::optional<LongPath> parseFull(std::wstring_view path, DotNames dots) {
    std::wstring_view rest;
    auto parsed = splitRoot(path, rest);
    if (!parsed || !appendNames(*parsed, rest, dots)) return std::nullopt;
    return parsed;
}

// What the system gives for a relative start: the current folder, or a drive's own.
std::optional<std::wstring> systemFolder(const wchar_t* drive) {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(folder.size());
        const DWORD n = drive ? ::GetFullPathNameW(drive, size, folder.data(), nullptr)
                              : ::GetCurrentDirectoryW(size, folder.data());
        if (n == 0) return std::nullopt;
        if (n < size) {
            folder.resize(n);
            return folder;
        }
        folder.resize(n);
    }
}

} // namespace

std::wstring LongPath::text() const {
    std::wstring path = root;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) path += L'\\';
        path += names[i];
    }
    return path;
}

std::wstring LongPath::win32() const {
    std::wstring path = text();
    if (path.starts_with(kLongUncPrefix)) return L"\\\\" + path.substr(kLongUncPrefix.size());
    if (hasDrive(std::wstring_view(path).substr(kLongPrefix.size())))
        return path.substr(kLongPrefix.size());
    return {};
}

std::optional<LongPath> toLongPath(std::string_view utf8, DotNames dots) {
    const auto wide = toUtf16(utf8);
    if (!wide || wide->empty()) return std::nullopt;
    const std::wstring_view path = *wide;
    // A full path: a drive's, a share's or a long one (device paths among them).
    if ((isSeparator(path[0]) && path.size() >= 2 && isSeparator(path[1])) ||
        (hasDrive(path) && path.size() >= 3 && isSeparator(path[2])))
        return parseFull(path, dots);
    // Relative: "C:name" from that drive's current folder, "\name" from the root of the
    // current folder, anything else from the current folder itself.
    const bool driveRelative = hasDrive(path);
    const std::wstring drive = driveRelative ? std::wstring(path.substr(0, 2)) : L"";
    const auto start = systemFolder(driveRelative ? drive.c_str() : nullptr);
    if (!start) return std::nullopt;
    auto full = parseFull(*start, DotNames::Resolve);
    if (!full) return std::nullopt;
    if (!driveRelative && isSeparator(path[0])) full->names.clear();
    if (!appendNames(*full, path.substr(driveRelative ? 2 : 0), dots)) return std::nullopt;
    return full;
}

bool isEntryName(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

} // namespace pellmora::platform::win32
