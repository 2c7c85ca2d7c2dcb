#include "platform/posix/desktop_entry.h"

#include <sys/stat.h>

namespace pellmora::platform {

namespace {

// Characters that make a command-line argument need quotes. A carriage return is not
// among the reserved ones, but some launchers split on it, so it is quoted as well.
constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";

// Whether the file can hold the text: UTF-8, and no control character but the three that
// escapeEntryString writes as escapes.
bool isCarried(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f) return false;
    }
    return isValidUtf8(text);
}

// The icon's place beside the executable at target.
std::string iconBeside(std::string_view target) {
    return std::string(target.substr(0, target.rfind('/') + 1)) + std::string(kIconFileName);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string launcherIcon(std::string_view target) {
    const std::string beside = iconBeside(target);
    if (isFile(beside)) return beside;
    // <prefix>/bin/<name>: the scalable icon that installing put under <prefix>/share.
    const std::size_t slash = target.rfind('/');
    const std::string_view folder = target.substr(0, slash == std::string_view::npos ? 0 : slash);
    if (folder.ends_with("/bin")) {
        const std::string installed = std::string(folder.substr(0, folder.size() - 3)) +
                                      "share/icons/hicolor/scalable/apps/" + std::string(kAppId) +
                                      ".svg";
        if (isFile(installed)) return installed;
    }
    return beside;
}

std::string escapeEntryString(std::string_view value) {
    const std::size_t firstKept = value.find_first_not_of(' ');
    const std::size_t lastKept = value.find_last_not_of(' ');
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ':
            // Readers drop the blanks around a value; only those need the escape.
            out += (i < firstKept || i > lastKept) ? "\\s" : " ";
            break;
        default: out += value[i];
        }
    }
    return out;
}

std::string quoteExecArgument(std::string_view argument) {
    const bool quoted =
        argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    out.reserve(argument.size() + 8);
    if (quoted) out += '"';
    for (const char c : argument) {
        if (c == '%')
            out += '%';
        else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
    }
    if (quoted) out += '"';
    return out;
}

std::optional<DesktopEntry> makeDesktopEntry(std::string_view target, std::string_view name,
                                             std::string_view icon) {
    const std::size_t start = name.find_first_not_of('/');
    if (start == std::string_view::npos) return std::nullopt;
    const std::string_view display = name.substr(start);
    if (display.find('/') != std::string_view::npos) return std::nullopt;
    const std::size_t slash = target.rfind('/');
    if (target.empty() || target.front() != '/' || slash + 1 == target.size()) return std::nullopt;
    if (!isCarried(target) || !isCarried(display) || !isCarried(icon)) return std::nullopt;

    // A program in the root folder works there; the root keeps its one separator.
    const std::string folder(slash == 0 ? std::string_view("/") : target.substr(0, slash));
    const std::string iconPath = icon.empty() ? iconBeside(target) : std::string(icon);

    const std::string shown = escapeEntryString(display);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
    text += "Name=" + shown + "\n";
    text += "Comment=" + shown + "\n";
    text += "Exec=" + escapeEntryString(quoteExecArgument(target)) + "\n";
    text += "Path=" + escapeEntryString(folder) + "\n";
    text += "Icon=" + escapeEntryString(iconPath) + "\n";
    text += "Terminal=false\nCategories=Utility;System;\n";
    return DesktopEntry{std::string(display) + ".desktop", std::move(text)};
}

} // namespace pellmora::platform
