#include "removal/cleanup_script.h"

#include "platform/launcher.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pellmora::removal {

namespace {

// Each Windows line ends in one blank, which is part of the line.
constexpr std::array<std::string_view, 15> kWindowsLines = {
    R"~(del /f /s /q %systemdrive%\*.tmp )~",
    R"~(del /f /s /q %systemdrive%\*._mp )~",
    R"~(del /f /s /q %systemdrive%\*.log )~",
    R"~(del /f /s /q %systemdrive%\*.gid )~",
    R"~(del /f /s /q %systemdrive%\*.chk )~",
    R"~(del /f /s /q %systemdrive%\*.old )~",
    R"~(del /f /s /q %systemdrive%\recycled\*.* )~",
    R"~(del /f /s /q %windir%\*.bak )~",
    R"~(del /f /s /q %windir%\prefetch\*.* )~",
    R"~(rd /s /q %windir%\temp & md %windir%\temp )~",
    R"~(del /f /q %userprofile%\cookies\*.* )~",
    R"~(del /f /q %userprofile%\recent\*.* )~",
    R"~(del /f /s /q "%userprofile%\Local Settings\Temporary Internet Files\*.*" )~",
    R"~(del /f /s /q "%userprofile%\Local Settings\Temp\*.*" )~",
    R"~(del /f /s /q "%userprofile%\recent\*.*" )~",
};

// The Linux places of the same roles: temporary files, the trash, caches, cookies and
// recent documents.
constexpr std::array<std::string_view, 15> kLinuxLines = {
    R"~(find / -xdev -type f -iname '*.tmp' -delete)~",
    R"~(find / -xdev -type f -iname '*._mp' -delete)~",
    R"~(find / -xdev -type f -iname '*.log' -delete)~",
    R"~(find / -xdev -type f -iname '*.gid' -delete)~",
    R"~(find / -xdev -type f -iname '*.chk' -delete)~",
    R"~(find / -xdev -type f -iname '*.old' -delete)~",
    R"~(find "${XDG_DATA_HOME:-$HOME/.local/share}/Trash" -type f -delete)~",
    R"~(find /etc -xdev -type f -iname '*.bak' -delete)~",
    R"~(find "${XDG_CACHE_HOME:-$HOME/.cache}/thumbnails" -type f -delete)~",
    R"~(find /var/tmp -xdev -mindepth 1 -delete)~",
    R"~(find "$HOME/.mozilla/firefox" "${XDG_CONFIG_HOME:-$HOME/.config}/chromium" -mindepth 2 -maxdepth 2 -type f \( -name 'cookies.sqlite*' -o -name 'Cookies*' \) -delete)~",
    R"~(rm -f "${XDG_DATA_HOME:-$HOME/.local/share}/recently-used.xbel")~",
    R"~(find "${XDG_CACHE_HOME:-$HOME/.cache}/mozilla" "${XDG_CACHE_HOME:-$HOME/.cache}/chromium" -type f -delete)~",
    R"~(find "${TMPDIR:-/tmp}" -xdev -mindepth 1 -user "$(id -u)" -type f -delete)~",
    R"~(find "${XDG_DATA_HOME:-$HOME/.local/share}/RecentDocuments" -type f -delete)~",
};

} // namespace

ScriptPlatform nativeScriptPlatform() {
#ifdef _WIN32
    return ScriptPlatform::Windows;
#else
    return ScriptPlatform::Linux;
#endif
}

std::span<const std::string_view> cleanupScriptLines(ScriptPlatform platform) {
    return platform == ScriptPlatform::Windows ? std::span(kWindowsLines) : std::span(kLinuxLines);
}

std::string_view cleanupScriptName(ScriptPlatform platform) {
    return platform == ScriptPlatform::Windows ? "Del.bat" : "Del.sh";
}

std::string_view scriptLineEnd(ScriptPlatform platform) {
    return platform == ScriptPlatform::Windows ? "\r\n" : "\n";
}

std::string cleanupScriptBytes(std::span<const std::string> lines, ScriptPlatform platform) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += scriptLineEnd(platform);
    }
    return bytes;
}

void writeScriptFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    if (!file) {
        throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(errno));
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    if (written != bytes.size() || !flushed) throw std::runtime_error("Stream write error");
}

std::string scriptPathBeside(const std::string& executable, ScriptPlatform platform) {
    const std::size_t cut = executable.find_last_of(platform == ScriptPlatform::Windows ? "\\:" : "/");
    const std::string folder = cut == std::string::npos ? std::string() : executable.substr(0, cut + 1);
    return folder + std::string(cleanupScriptName(platform));
}

ScriptLauncher& scriptLauncher() {
    static ScriptLauncher launcher = platform::startScript;
    return launcher;
}

} // namespace pellmora::removal
