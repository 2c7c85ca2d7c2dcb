#include "platform/system.h"

#include "platform/posix/locale_lang_id.h"

#include <climits>
#include <unistd.h>

namespace pellmora::platform {

std::string executablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

Status setCurrentDirectory(const std::string& path) {
    if (chdir(path.c_str()) != 0) return lastSystemError();
    return {};
}

std::string currentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The machine's locale as Debian (/etc/default/locale) or systemd (/etc/locale.conf)
// keeps it; the user's own LANG is the user's setting, not the system's.
std::uint16_t systemDefaultLangId() {
    return langIdFromLocaleFiles({"/etc/default/locale", "/etc/locale.conf"});
}

} // namespace pellmora::platform
