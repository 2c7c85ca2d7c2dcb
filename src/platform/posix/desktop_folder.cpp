#include "platform/desktop_folder.h"

#include "platform/folder.h"
#include "platform/posix/desktop_entry.h"
#include "platform/posix/file_io.h"
#include "platform/posix/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::platform {

namespace {

std::string trimTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string_view skipBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The file is shell syntax: inside the double quotes a backslash keeps the next
// character literally.
std::string unescapeShell(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The desktop folder that one line of user-dirs.dirs names, as in
// XDG_DESKTOP_DIR="$HOME/Desktop"; nothing for any other line. The value is either
// relative to the home folder or a full path; the format allows nothing else.
std::optional<std::string> desktopDirFromLine(std::string_view line, const std::string& home) {
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
    line = skipBlanks(line);
    if (!line.starts_with(kKey)) return std::nullopt;
    line = skipBlanks(line.substr(kKey.size()));
    if (!line.starts_with('=')) return std::nullopt;
    line = skipBlanks(line.substr(1));
    if (!line.starts_with('"')) return std::nullopt;
    std::size_t end = 1;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    if (end >= line.size()) return std::nullopt;
    const std::string_view raw = line.substr(1, end - 1);

    constexpr std::string_view kHome = "$HOME";
    if (raw.starts_with(kHome) && (raw.size() == kHome.size() || raw[kHome.size()] == '/')) {
        const std::string rest = unescapeShell(raw.substr(kHome.size()));
        const std::string joined = home == "/" ? rest : home + rest;
        return joined.empty() ? std::string("/") : joined;
    }
    if (raw.starts_with('/')) return unescapeShell(raw);
    return std::nullopt;
}

} // namespace

std::optional<std::string> desktopFolder() {
    const std::optional<std::string> homePath = homeFolder();
    const std::optional<std::string> config = userFolder(UserFolder::ConfigHome);
    if (!homePath || !config) return std::nullopt;
    const std::string& home = *homePath;

    std::optional<std::string> folder;
    std::ifstream dirs(*config + "/user-dirs.dirs");
    // As when the shell sources the file, the last line that sets the folder wins.
    for (std::string line; std::getline(dirs, line);)
        if (auto named = desktopDirFromLine(line, home)) folder = std::move(named);
    if (!folder) folder = (home == "/" ? std::string() : home) + "/Desktop";

    // A configured desktop that is missing is not replaced by ~/Desktop: that folder is
    // not what the desktop shows.
    std::error_code error;
    if (!std::filesystem::is_directory(*folder, error)) return std::nullopt;
    return trimTrailingSeparators(*folder);
}

bool writeShortcutFile(const std::string& path, std::string_view text) {
    const std::size_t slash = path.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                       ".pellmora-XXXXXX";
    // No sync: the file is written anew at the next start anyway.
    return replaceFile(path, std::move(temp), text, 0755, false).ok();
}

// A launcher shows its name, so the description has no place of its own in it.
void placeDesktopShortcut(const std::string& target, const std::string& name, const std::string&) {
    const std::optional<DesktopEntry> entry = makeDesktopEntry(target, name, launcherIcon(target));
    if (!entry) return;
    const std::optional<std::string> folder = desktopFolder();
    if (!folder) return;
    writeShortcutFile(joinPath(*folder, entry->fileName), entry->text);
}

} // namespace pellmora::platform
