/*
 * Holds the fixed cleanup script for each platform and turns it into the file that Clear system
 * writes and starts. The line tables, file name and line end are each chosen by ScriptPlatform.
 * cleanupScriptBytes joins the lines with the line end, and scriptPathBeside builds the target
 * path from the executable's path. writeScriptFile creates, fills and places the file, and
 * scriptLauncher holds the replaceable function that starts it.
 */
#include "removal/cleanup_script.h"

#include "platform/launcher.h"

#include <array>
#include <stdexcept>
#include <vector>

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

// The running user's own junk only: their home's non-hidden junk kinds, trash, thumbnails,
// browser caches and cookies, recent lists and their day-old files in /tmp and /var/tmp.
// Nothing at all unless HOME is an absolute folder of their own, taken with its links and
// dots resolved, and not / itself (root owns /: "//", "/." or "/root/.." would be all of
// it); TMPDIR plays no part.
constexpr std::array<std::string_view, 15> kLinuxLines = {
    R"~(#!/bin/sh)~",
    R"~(# Cleans the running user's own junk: never another user's file, never through a link, never off the volume.)~",
    R"~(case "${HOME:-}" in /?*) ;; *) exit 1 ;; esac)~",
    R"~(u=$(id -u); cd -P -- "$HOME" 2>/dev/null && [ ! . -ef / ] && [ "$(stat -c %u .)" = "$u" ] && HOME=$(pwd -P) || exit 1)~",
    R"~(d=${XDG_DATA_HOME:-$HOME/.local/share}; case "$d" in /?*) ;; *) d=$HOME/.local/share ;; esac)~",
    R"~(c=${XDG_CACHE_HOME:-$HOME/.cache}; case "$c" in /?*) ;; *) c=$HOME/.cache ;; esac)~",
    R"~(f=${XDG_CONFIG_HOME:-$HOME/.config}; case "$f" in /?*) ;; *) f=$HOME/.config ;; esac)~",
    R"~(find . -xdev -type f -user "$u" ! -path '*/.*' \( -iname '*.tmp' -o -iname '*._mp' -o -iname '*.log' -o -iname '*.gid' -o -iname '*.chk' -o -iname '*.old' \) -delete)~",
    R"~(find "$d/Trash/files" "$d/Trash/info" -mindepth 1 -maxdepth 1 -user "$u" -exec rm -rf --one-file-system -- {} +)~",
    R"~(find "$c/thumbnails" -xdev -type f -user "$u" -delete)~",
    R"~(find /tmp /var/tmp -xdev -mindepth 1 -type f -user "$u" -mtime +0 ! -path '*/.*' ! -path '*/systemd-private-*' -delete)~",
    R"~(find "$HOME/.mozilla/firefox" "$f/chromium" -xdev -mindepth 2 -maxdepth 3 -type f -user "$u" \( -name 'cookies.sqlite*' -o -name 'Cookies' -o -name 'Cookies-journal' \) -delete)~",
    R"~(find "$c/mozilla" "$c/chromium" -xdev -type f -user "$u" -delete)~",
    R"~(find "$d/recently-used.xbel" "$d/RecentDocuments" -xdev -type f -user "$u" -delete)~",
    R"~(exit 0)~",
};

} // namespace

// Chosen when compiling: every build without _WIN32 gets the Linux script.
ScriptPlatform nativeScriptPlatform() {
#ifdef _WIN32
    return ScriptPlatform::Windows;
#else
    return ScriptPlatform::Linux;
#endif
}

std::span<const std::string_view> cleanupScriptLines(ScriptPlatform platform) {
    // Any value but Windows selects the Linux lines; the span views a static array, so it stays
    // valid for the whole run.
    return platform == ScriptPlatform::Windows ? std::span(kWindowsLines) : std::span(kLinuxLines);
}

std::string_view cleanupScriptName(ScriptPlatform platform) {
    // The name is a literal, so the returned view never dangles.
    return platform == ScriptPlatform::Windows ? "Del.bat" : "Del.sh";
}

std::string_view scriptLineEnd(ScriptPlatform platform) {
    return platform == ScriptPlatform::Windows ? "\r\n" : "\n";
}

// Every line gets its end, the last one too, so the 15-line Windows script takes the lines' own
// bytes plus 30 for the CR LF pairs.
std::string cleanupScriptBytes(std::span<const std::string> lines, ScriptPlatform platform) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += scriptLineEnd(platform);
    }
    return bytes;
}

std::string cleanupScriptBytes(ScriptPlatform platform) {
    const auto fixed = cleanupScriptLines(platform);
    // The views are copied into strings because the joining overload takes a span of std::string.
    return cleanupScriptBytes(std::vector<std::string>(fixed.begin(), fixed.end()), platform);
}

platform::ScriptFile writeScriptFile(const std::string& path, std::string_view bytes) {
    // Create and place failures read the same way: the path in quotes, then the system's message
    // for the error.
    const auto cannotCreate = [&](const platform::SystemError& error) {
        return std::runtime_error("Cannot create file \"" + path + "\". " + error.message());
    };
    auto file = platform::ScriptFile::create(path);
    if (!file) throw cannotCreate(file.error());
    // A write failure carries no system error, so its message is fixed.
    if (!file->write(bytes)) throw std::runtime_error("Stream write error");
    // The file reaches its name through place only after all the bytes were written.
    if (const platform::Status placed = file->place(); !placed) throw cannotCreate(placed.error());
    // The open file is handed back so the launcher starts the very file that was written.
    return std::move(*file);
}

std::string scriptPathBeside(const std::string& executable, ScriptPlatform platform) {
    // On Windows a drive colon also ends the folder: "c:pellmora.exe" gives "c:Del.bat"; on Linux
    // only "/" counts.
    const std::size_t cut =
        executable.find_last_of(platform == ScriptPlatform::Windows ? "\\:" : "/");
    const std::string folder =
        cut == std::string::npos ? std::string() : executable.substr(0, cut + 1);
    return folder + std::string(cleanupScriptName(platform));
}

ScriptLauncher& scriptLauncher() {
    // Created on first use; tests assign a fake through the returned reference, and every later
    // call sees that fake.
    static ScriptLauncher launcher = [](const platform::ScriptFile& script) {
        // True only when startScript reports success.
        return platform::startScript(script).ok();
    };
    return launcher;
}

} // namespace pellmora::removal
